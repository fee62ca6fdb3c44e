// The in-page publish/subscribe bus. Publishing is synchronous and re-entrant;
// a handler that throws ends the pass and the publisher receives the exception.
import type { GraphNode } from './graphTypes';

export type BusHandler<P = unknown> = (payload: P) => void;

export const busTopics = {
  nodeAdded: 'node:added',
  nodeDeleted: 'node:deleted',
  nodeExecuted: 'node:executed',
} as const;

export interface NodeAddedPayload {
  node: GraphNode;
}
export interface NodeDeletedPayload {
  nodeId: string;
}
export interface NodeExecutedPayload {
  nodeId: string;
  result: unknown;
}

export class EventBus {
  readonly listeners = new Map<string, Set<BusHandler<never>>>();

  subscribe<P = unknown>(topic: string, handler: BusHandler<P>): () => void {
    let handlers = this.listeners.get(topic);
    if (!handlers) {
      handlers = new Set();
      this.listeners.set(topic, handlers);
    }
    handlers.add(handler as BusHandler<never>);
    return () => {
      this.listeners.get(topic)?.delete(handler as BusHandler<never>);
    };
  }

  publish<P = unknown>(topic: string, payload: P): void {
    const handlers = this.listeners.get(topic);
    if (!handlers) return;
    // A Set's iteration visits handlers added during the pass and skips removed ones.
    for (const handler of handlers) (handler as BusHandler<P>)(payload);
  }
}

export const eventBus = new EventBus();

export function emitNodeAdded(node: GraphNode): void {
  eventBus.publish<NodeAddedPayload>(busTopics.nodeAdded, { node });
}

export function emitNodeDeleted(nodeId: string): void {
  eventBus.publish<NodeDeletedPayload>(busTopics.nodeDeleted, { nodeId });
}

export function emitNodeExecuted(nodeId: string, result: unknown): void {
  eventBus.publish<NodeExecutedPayload>(busTopics.nodeExecuted, { nodeId, result });
}
