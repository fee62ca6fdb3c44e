// Named workflows and their version snapshots in local storage, as plain JSON.
// Text that is not JSON, or entries of the wrong shape, count as absent; a write
// refused for lack of space keeps what was stored and says so once.
import type { GraphEdge, GraphNode } from '../../base/graphTypes';
import { checkGraph } from '../../graph/graphShape';
import { isRecord } from '../../base/plainObject';
import { isQuotaExceeded, safeStateStorage } from '../../base/safeStorage';

export const SAVED_WORKFLOWS_KEY = 'saved_workflows';
export const WORKFLOW_VERSIONS_KEY = 'workflow_versions';
export const VERSION_LIMIT = 50;

export interface SavedWorkflow {
  nodes: GraphNode[];
  edges: GraphEdge[];
  date: string;
}

export interface WorkflowVersion extends SavedWorkflow {
  version: number;
}

export interface SavedWorkflowSummary {
  name: string;
  date: string;
}

// Reads and writes never throw; a write refused for lack of space shows the one notice.
const storage = safeStateStorage({
  onWriteFailed: (key, error) => {
    if (isQuotaExceeded(error)) console.error(`本地存储空间不足，${key} 未能写入`);
    else console.error(`写入本地存储失败 (${key}):`, error);
  },
});

/** Entries in stored order; a Map so that no name can reach an object's prototype. */
function readTable(key: string): Map<string, unknown> {
  let parsed: unknown;
  try {
    const text = storage.getItem(key) as string | null;
    parsed = text == null ? {} : JSON.parse(text);
  } catch {
    return new Map();
  }
  return isRecord(parsed) ? new Map(Object.entries(parsed)) : new Map();
}

/** Answers whether the table was written. */
function writeTable(key: string, table: Map<string, unknown>): boolean {
  return storage.setItem(key, JSON.stringify(Object.fromEntries(table)));
}

function asSaved(value: unknown): SavedWorkflow | null {
  const graph = checkGraph(value);
  if (!graph) return null;
  const date = (value as { date?: unknown }).date;
  return { nodes: graph.nodes, edges: graph.edges, date: typeof date === 'string' ? date : '' };
}

export function saveWorkflowEntry(name: string, nodes: GraphNode[], edges: GraphEdge[], now = new Date()): boolean {
  const table = readTable(SAVED_WORKFLOWS_KEY);
  // Replacing keeps the name's first place, as the list shows names in the order first stored.
  table.set(name, { nodes, edges, date: now.toISOString() });
  return writeTable(SAVED_WORKFLOWS_KEY, table);
}

export function readWorkflowEntry(name: string): SavedWorkflow | null {
  const table = readTable(SAVED_WORKFLOWS_KEY);
  return table.has(name) ? asSaved(table.get(name)) : null;
}

export function listWorkflowEntries(): SavedWorkflowSummary[] {
  const list: SavedWorkflowSummary[] = [];
  for (const [name, value] of readTable(SAVED_WORKFLOWS_KEY)) {
    const saved = asSaved(value);
    if (saved) list.push({ name, date: saved.date });
  }
  return list;
}

export function deleteWorkflowEntry(name: string): boolean {
  const table = readTable(SAVED_WORKFLOWS_KEY);
  if (!table.delete(name)) return true;
  return writeTable(SAVED_WORKFLOWS_KEY, table);
}

function versionsOf(table: Map<string, unknown>, name: string): WorkflowVersion[] {
  const list = table.get(name);
  if (!Array.isArray(list)) return [];
  const versions: WorkflowVersion[] = [];
  for (const entry of list) {
    const saved = asSaved(entry);
    if (!saved) continue;
    const version = (entry as { version?: unknown }).version;
    versions.push({ ...saved, version: typeof version === 'number' ? version : versions.length + 1 });
  }
  return versions;
}

export function appendVersion(name: string, nodes: GraphNode[], edges: GraphEdge[], now = new Date()): boolean {
  const table = readTable(WORKFLOW_VERSIONS_KEY);
  const kept = versionsOf(table, name).slice(-(VERSION_LIMIT - 1));
  kept.push({ nodes, edges, date: now.toISOString(), version: kept.length + 1 });
  table.set(name, kept);
  return writeTable(WORKFLOW_VERSIONS_KEY, table);
}

export function readVersions(name: string): WorkflowVersion[] {
  return versionsOf(readTable(WORKFLOW_VERSIONS_KEY), name);
}
