import { describe, expect, it, vi } from 'vitest';
import { EventBus, busTopics, emitNodeAdded, emitNodeDeleted, emitNodeExecuted, eventBus } from './eventBus';
import type { GraphNode } from './graphTypes';

describe('EventBus', () => {
  it('publishing a topic nobody subscribed does nothing', () => {
    expect(() => new EventBus().publish('nobody', {})).not.toThrow();
  });

  it('holds a handler once; either remover removes it; removing twice is harmless', () => {
    const bus = new EventBus();
    const handler = vi.fn();
    const first = bus.subscribe('t', handler);
    const second = bus.subscribe('t', handler);
    bus.publish('t', 1);
    expect(handler).toHaveBeenCalledTimes(1);
    second();
    first();
    bus.publish('t', 2);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(bus.listeners.get('t')?.size).toBe(0);
  });

  it('calls handlers in order with the same payload; a throwing handler ends the pass', () => {
    const bus = new EventBus();
    const calls: string[] = [];
    const payload = { x: 1 };
    const seen: unknown[] = [];
    bus.subscribe('t', (p) => { calls.push('A'); seen.push(p); });
    bus.subscribe('t', () => { calls.push('B'); throw new Error('B failed'); });
    bus.subscribe('t', () => calls.push('C'));
    expect(() => bus.publish('t', payload)).toThrow('B failed');
    expect(calls).toEqual(['A', 'B']);
    expect(seen[0]).toBe(payload);
  });

  it('a handler added during the pass runs in the same pass; one removed before its turn does not', () => {
    const bus = new EventBus();
    const calls: string[] = [];
    let removeC = () => {};
    bus.subscribe('t', () => {
      calls.push('A');
      bus.subscribe('t', () => calls.push('late'));
      removeC();
    });
    bus.subscribe('t', () => calls.push('B'));
    removeC = bus.subscribe('t', () => calls.push('C'));
    bus.publish('t', null);
    expect(calls).toEqual(['A', 'B', 'late']);
  });

  it('a re-entrant publish completes before the outer pass goes on', () => {
    const bus = new EventBus();
    const calls: string[] = [];
    bus.subscribe('outer', () => { calls.push('outer-1'); bus.publish('inner', null); });
    bus.subscribe('outer', () => calls.push('outer-2'));
    bus.subscribe('inner', () => calls.push('inner'));
    bus.publish('outer', null);
    expect(calls).toEqual(['outer-1', 'inner', 'outer-2']);
  });

  it('the emit helpers publish their payloads on the shared bus', () => {
    const node: GraphNode = { id: 'n', type: 'prompt', position: { x: 0, y: 0 }, data: {} };
    const seen: unknown[] = [];
    const removers = Object.values(busTopics).map((topic) => eventBus.subscribe(topic, (p) => seen.push([topic, p])));
    emitNodeAdded(node);
    emitNodeDeleted('n');
    emitNodeExecuted('n', { audioUrl: 'a' });
    removers.forEach((remove) => remove());
    expect(seen).toEqual([
      ['node:added', { node }],
      ['node:deleted', { nodeId: 'n' }],
      ['node:executed', { nodeId: 'n', result: { audioUrl: 'a' } }],
    ]);
  });
});
