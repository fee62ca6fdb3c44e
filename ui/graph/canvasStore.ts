// The one store of the workflow graph: nodes, links, selection, a bounded undo
// history, persisted under "lumen-weave-canvas".
import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { generateId } from '../base/generateId';
import { safeJsonStorage } from '../base/safeStorage';
import { deferWritesWhileDragging } from './dragAwarePersistence';
import { checkGraph } from './graphShape';
import type { GraphEdge, GraphNode, GraphSnapshot } from '../base/graphTypes';

export const CANVAS_STORAGE_KEY = 'lumen-weave-canvas';
export const CANVAS_STORAGE_VERSION = 1;
/** Past and future together never hold more snapshots than this. */
export const HISTORY_LIMIT = 20;

export interface CanvasHistory {
  past: GraphSnapshot[];
  future: GraphSnapshot[];
}

export interface CanvasState {
  nodes: GraphNode[];
  edges: GraphEdge[];
  selectedNodeId: string | null;
  selectedNodeIds: string[];
  history: CanvasHistory;

  addNode(node: GraphNode): void;
  updateNodeData(nodeId: string, patch: Record<string, unknown>): void;
  deleteNode(nodeId: string): void;
  setNodes(nodes: GraphNode[]): void;
  setEdges(edges: GraphEdge[]): void;
  setSelectedNodeId(nodeId: string | null): void;
  setSelectedNodeIds(nodeIds: string[]): void;
  selectAllNodes(): void;
  clearSelection(): void;
  deleteSelectedNodes(): void;
  duplicateSelectedNodes(): void;
  moveSelectedNodes(dx: number, dy: number): void;
  saveToHistory(): void;
  undo(): void;
  redo(): void;
}

export type PersistedCanvas = Pick<CanvasState, 'nodes' | 'edges'>;

const emptyHistory = (): CanvasHistory => ({ past: [], future: [] });

export const useCanvasStore = create<CanvasState>()(
  persist(
    (set, get) => ({
      nodes: [],
      edges: [],
      selectedNodeId: null,
      selectedNodeIds: [],
      history: emptyHistory(),

      addNode: (node) => set((state) => ({ nodes: [...state.nodes, node] })),

      updateNodeData: (nodeId, patch) =>
        set((state) => {
          if (!state.nodes.some((node) => node.id === nodeId)) return {};
          return {
            nodes: state.nodes.map((node) => (node.id === nodeId ? { ...node, data: { ...node.data, ...patch } } : node)),
          };
        }),

      deleteNode: (nodeId) =>
        set((state) => ({
          nodes: state.nodes.filter((node) => node.id !== nodeId),
          edges: state.edges.filter((edge) => edge.source !== nodeId && edge.target !== nodeId),
        })),

      setNodes: (nodes) => set({ nodes }),
      setEdges: (edges) => set({ edges }),
      setSelectedNodeId: (selectedNodeId) => set({ selectedNodeId }),
      setSelectedNodeIds: (selectedNodeIds) => set({ selectedNodeIds: [...selectedNodeIds] }),

      selectAllNodes: () =>
        set((state) => {
          const ids = state.nodes.map((node) => node.id);
          return { selectedNodeIds: ids, selectedNodeId: ids[0] ?? null };
        }),

      clearSelection: () => set({ selectedNodeIds: [], selectedNodeId: null }),

      deleteSelectedNodes: () => {
        const { selectedNodeIds } = get();
        if (selectedNodeIds.length === 0) return;
        const doomed = new Set(selectedNodeIds);
        set((state) => ({
          nodes: state.nodes.filter((node) => !doomed.has(node.id)),
          edges: state.edges.filter((edge) => !doomed.has(edge.source) && !doomed.has(edge.target)),
          selectedNodeIds: [],
          selectedNodeId: null,
        }));
      },

      duplicateSelectedNodes: () => {
        const { nodes, selectedNodeIds } = get();
        if (selectedNodeIds.length === 0) return;
        const chosen = new Set(selectedNodeIds);
        const copies = nodes.filter((node) => chosen.has(node.id)).map(offsetCopy);
        set({ nodes: [...nodes, ...copies], selectedNodeIds: copies.map((node) => node.id) });
      },

      moveSelectedNodes: (dx, dy) => {
        const { selectedNodeIds } = get();
        if (selectedNodeIds.length === 0) return;
        const chosen = new Set(selectedNodeIds);
        set((state) => ({
          nodes: state.nodes.map((node) =>
            chosen.has(node.id) ? { ...node, position: { x: node.position.x + dx, y: node.position.y + dy } } : node,
          ),
        }));
      },

      saveToHistory: () =>
        set((state) => ({
          history: { past: [...state.history.past, snapshotOf(state)].slice(-HISTORY_LIMIT), future: [] },
        })),

      undo: () => {
        const { history } = get();
        if (history.past.length === 0) return;
        const previous = history.past[history.past.length - 1];
        set((state) => ({
          nodes: previous.nodes,
          edges: previous.edges,
          history: { past: history.past.slice(0, -1), future: [snapshotOf(state), ...history.future] },
        }));
      },

      redo: () => {
        const { history } = get();
        if (history.future.length === 0) return;
        const [next, ...rest] = history.future;
        set((state) => ({
          nodes: next.nodes,
          edges: next.edges,
          history: { past: [...history.past, snapshotOf(state)], future: rest },
        }));
      },
    }),
    {
      name: CANVAS_STORAGE_KEY,
      version: CANVAS_STORAGE_VERSION,
      storage: deferWritesWhileDragging(safeJsonStorage<PersistedCanvas>({ version: CANVAS_STORAGE_VERSION, validateState: checkGraph })),
      partialize: (state) => ({ nodes: state.nodes, edges: state.edges }),
    },
  ),
);

/** The store under the name the rest of the interface knows it by. */
export const CanvasStore = useCanvasStore;

function snapshotOf(state: Pick<CanvasState, 'nodes' | 'edges'>): GraphSnapshot {
  return { nodes: state.nodes, edges: state.edges };
}

/** A copy of a node with a new id, moved by +50/+50, with its own data object. */
export function offsetCopy(node: GraphNode): GraphNode {
  return {
    ...node,
    id: generateId(),
    position: { x: node.position.x + 50, y: node.position.y + 50 },
    data: { ...node.data },
  };
}
