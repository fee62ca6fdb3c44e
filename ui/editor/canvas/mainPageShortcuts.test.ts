import { describe, expect, it } from 'vitest';
import { isTypingTarget, matchMainPageShortcut, type KeyLike } from './mainPageShortcuts';
import { alignNodes } from '../../graph/graphEdits';
import type { GraphNode } from '../../base/graphTypes';

function press(combo: string): KeyLike {
  const parts = combo.split('+');
  const key = parts.pop()!;
  return {
    key,
    ctrlKey: parts.includes('Ctrl'),
    metaKey: parts.includes('Meta'),
    shiftKey: parts.includes('Shift'),
    altKey: parts.includes('Alt'),
  };
}

describe('matchMainPageShortcut', () => {
  it.each([
    ['Ctrl+z', { kind: 'undo' }],
    ['Ctrl+Z', { kind: 'undo' }], // Caps Lock on
    ['Meta+z', { kind: 'undo' }],
    ['Ctrl+y', { kind: 'redo' }],
    ['Ctrl+Shift+Z', { kind: 'redo' }],
    ['Ctrl+Shift+z', { kind: 'redo' }], // Caps Lock on with Shift
    ['Ctrl+c', { kind: 'copy' }],
    ['Ctrl+v', { kind: 'paste' }],
    ['Ctrl+s', { kind: 'openWorkflowManager' }],
    ['Ctrl+f', { kind: 'openFileManager' }],
    ['Alt+ArrowLeft', { kind: 'align', direction: 'left' }],
    ['Alt+ArrowRight', { kind: 'align', direction: 'right' }],
    ['Alt+ArrowUp', { kind: 'align', direction: 'top' }],
    ['Alt+ArrowDown', { kind: 'align', direction: 'bottom' }],
    ['Ctrl+Alt+h', { kind: 'align', direction: 'centerHorizontal' }],
    ['Ctrl+Alt+v', { kind: 'align', direction: 'centerVertical' }],
    ['Ctrl+Alt+V', { kind: 'align', direction: 'centerVertical' }],
    ['Ctrl+Shift+F', { kind: 'toggleFileManager' }],
    ['Ctrl+Shift+A', { kind: 'openApiSettings' }],
    ['Ctrl+Shift+T', { kind: 'toggleTestRunner' }],
    ['Ctrl+Shift+Delete', { kind: 'clearAllCaches' }],
    ['Ctrl+Shift+S', { kind: 'togglePanel', panelId: 'presetPanel' }],
    ['Ctrl+Shift+C', { kind: 'togglePanel', panelId: 'connectionStatus' }],
    ['Ctrl+Shift+B', { kind: 'togglePanel', panelId: 'batchGeneration' }],
    ['Ctrl+Shift+U', { kind: 'togglePanel', panelId: 'unifiedManager' }],
    ['Ctrl+Shift+W', { kind: 'togglePanel', panelId: 'workflowControl' }],
    ['Ctrl+Shift+K', { kind: 'togglePanel', panelId: 'modelMarketplace' }],
    ['Ctrl+Shift+X', { kind: 'togglePanel', panelId: 'cacheClear' }],
    ['Ctrl+Shift+E', { kind: 'togglePanel', panelId: 'canvasEnhancement' }],
    ['Ctrl+Shift+G', { kind: 'togglePanel', panelId: 'aiGenerationEnhancement' }],
    ['Ctrl+Shift+M', { kind: 'togglePanel', panelId: 'workflowMarketplace' }],
  ])('%s', (combo, expected) => {
    expect(matchMainPageShortcut(press(combo))).toEqual(expected);
  });

  it.each([
    'z', 'Delete', 'Backspace', 'Ctrl+a', 'Ctrl+d', 'Ctrl+p', 'Ctrl+0', 'Ctrl+=', 'Ctrl+-', 'Escape',
    'ArrowLeft', 'Ctrl+ArrowLeft', ' ', 'Ctrl+n', 'Ctrl+,', 'F1', 'Ctrl+Alt+c', 'Ctrl+Shift+Y', 'Ctrl+Shift+Q',
  ])('%s belongs to someone else', (combo) => {
    expect(matchMainPageShortcut(press(combo))).toBeNull();
  });
});

describe('isTypingTarget', () => {
  it.each([
    ['input', true],
    ['textarea', true],
    ['div', false],
    ['button', false],
  ])('%s -> %s', (tag, expected) => {
    expect(isTypingTarget(document.createElement(tag))).toBe(expected);
  });
  it('no target', () => {
    expect(isTypingTarget(null)).toBe(false);
  });
});

describe('alignNodes', () => {
  const at = (id: string, x: number, y: number): GraphNode => ({ id, type: 'prompt', position: { x, y }, data: {} });
  const nodes = [at('a', 10, 100), at('b', 40, 0), at('c', 70, 50), at('d', 999, 999)];
  const positions = (list: GraphNode[] | null) => list?.map((n) => [n.position.x, n.position.y]);

  it.each([
    ['left', [[10, 100], [10, 0], [10, 50], [999, 999]]],
    ['right', [[70, 100], [70, 0], [70, 50], [999, 999]]],
    ['top', [[10, 0], [40, 0], [70, 0], [999, 999]]],
    ['bottom', [[10, 100], [40, 100], [70, 100], [999, 999]]],
    ['centerHorizontal', [[40, 100], [40, 0], [40, 50], [999, 999]]],
    ['centerVertical', [[10, 50], [40, 50], [70, 50], [999, 999]]],
  ] as const)('%s', (direction, expected) => {
    expect(positions(alignNodes(nodes, ['c', 'a', 'b'], direction))).toEqual(expected);
  });

  it('needs two selected nodes; ids no node has are passed over', () => {
    expect(alignNodes(nodes, ['a', 'gone'], 'left')).toBeNull();
    expect(alignNodes(nodes, [], 'left')).toBeNull();
  });

  it('keeps unselected records as they are', () => {
    const aligned = alignNodes(nodes, ['a', 'b'], 'left')!;
    expect(aligned[3]).toBe(nodes[3]);
    expect(aligned[2]).toBe(nodes[2]);
  });
});
