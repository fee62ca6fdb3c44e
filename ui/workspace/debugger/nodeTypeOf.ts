// The type a run report records for a node: its data's type, else its own type.

export interface ReportedNode {
  type?: unknown;
  data?: unknown;
}

export function nodeTypeOf(node: ReportedNode | null | undefined): string {
  const data = node?.data;
  const dataType = data !== null && typeof data === 'object' ? (data as { type?: unknown }).type : undefined;
  const chosen = dataType ?? node?.type;
  return chosen === undefined || chosen === null ? '' : String(chosen);
}
