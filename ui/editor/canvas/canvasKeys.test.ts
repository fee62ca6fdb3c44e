import { describe, expect, it } from 'vitest';
import { isEditableTarget, matchCanvasKey, type CanvasKeyContext, type CanvasKeyLike } from './canvasKeys';

const key = (keyName: string, modifiers: Partial<CanvasKeyLike> = {}): CanvasKeyLike => ({
  key: keyName,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  altKey: false,
  ...modifiers,
});
const idle: CanvasKeyContext = { hasSelection: false, hasSelectedLinks: false, searchOpen: false, menuOpen: false };
const selected: CanvasKeyContext = { ...idle, hasSelection: true };

describe('the canvas key table', () => {
  it.each([
    ['Ctrl+P', key('p', { ctrlKey: true }), idle, { kind: 'openSearch' }],
    ['Meta+P', key('p', { metaKey: true }), idle, { kind: 'openSearch' }],
    ['Ctrl+A', key('a', { ctrlKey: true }), idle, { kind: 'selectAll' }],
    ['Ctrl+D', key('d', { ctrlKey: true }), selected, { kind: 'duplicate' }],
    ['Delete', key('Delete'), selected, { kind: 'delete', withLinks: false }],
    ['Backspace', key('Backspace'), selected, { kind: 'delete', withLinks: true }],
    ['Backspace with only links selected', key('Backspace'), { ...idle, hasSelectedLinks: true }, { kind: 'removeLinks' }],
    ['F', key('f'), idle, { kind: 'fit', margin: 0.2, duration: 300 }],
    ['Shift+F', key('F', { shiftKey: true }), idle, { kind: 'fit', margin: 0.2, duration: 300 }],
    ['1', key('1'), idle, { kind: 'fit', margin: 0.1, duration: 300 }],
    ['0', key('0'), idle, { kind: 'fit', margin: 0.1, duration: 300 }],
    ['Ctrl+0', key('0', { ctrlKey: true }), idle, { kind: 'fit', margin: 0.1, duration: 300 }],
    ['numpad 0', key('Insert', { code: 'Numpad0' }), idle, { kind: 'fit', margin: 0.1, duration: 300 }],
    ['=', key('='), idle, { kind: 'zoomIn', duration: 200 }],
    ['Ctrl+=', key('=', { ctrlKey: true }), idle, { kind: 'zoomIn', duration: 200 }],
    ['+', key('+', { shiftKey: true }), idle, { kind: 'zoomIn', duration: 200 }],
    ['numpad +', key('+', { code: 'NumpadAdd' }), idle, { kind: 'zoomIn', duration: 200 }],
    ['-', key('-'), idle, { kind: 'zoomOut', duration: 200 }],
    ['Ctrl+-', key('-', { ctrlKey: true }), idle, { kind: 'zoomOut', duration: 200 }],
    ['Right', key('ArrowRight'), selected, { kind: 'move', dx: 1, dy: 0 }],
    ['Shift+Right', key('ArrowRight', { shiftKey: true }), selected, { kind: 'move', dx: 10, dy: 0 }],
    ['Up', key('ArrowUp'), selected, { kind: 'move', dx: 0, dy: -1 }],
    ['Shift+Down', key('ArrowDown', { shiftKey: true }), selected, { kind: 'move', dx: 0, dy: 10 }],
    ['Escape with the search open', key('Escape'), { ...selected, searchOpen: true, menuOpen: true }, { kind: 'closeSearch' }],
    ['Escape with a menu open', key('Escape'), { ...selected, menuOpen: true }, { kind: 'closeMenu' }],
    ['Escape with a selection', key('Escape'), selected, { kind: 'clearSelection' }],
    ['Escape with nothing', key('Escape'), idle, { kind: 'none' }],
  ])('%s', (_name, event, context, action) => {
    expect(matchCanvasKey(event, context)).toEqual(action);
  });

  it.each([
    ['Delete with nothing selected', key('Delete'), idle],
    ['Delete with only links selected', key('Delete'), { ...idle, hasSelectedLinks: true }],
    ['Backspace with nothing selected', key('Backspace'), idle],
    ['arrows with nothing selected', key('ArrowLeft'), idle],
    ['Alt+Left (the main page aligns)', key('ArrowLeft', { altKey: true }), selected],
    ['Ctrl+F (the main page opens the file manager)', key('f', { ctrlKey: true }), idle],
    ['Alt+F', key('f', { altKey: true }), idle],
    ['Ctrl+Shift+A (the main page opens the key settings)', key('A', { ctrlKey: true, shiftKey: true }), idle],
    ['Ctrl+Shift+Delete (the main page clears the caches)', key('Delete', { ctrlKey: true, shiftKey: true }), selected],
    ['Ctrl+Z', key('z', { ctrlKey: true }), selected],
    ['Space (the quick toolbar runs)', key(' '), selected],
    ['a plain letter', key('x'), selected],
  ])('leaves %s alone', (_name, event, context) => {
    expect(matchCanvasKey(event, context)).toBeNull();
  });
});

describe('editable targets', () => {
  it.each([
    ['an input', document.createElement('input'), true],
    ['a text area', document.createElement('textarea'), true],
    ['a select', document.createElement('select'), true],
    ['a div', document.createElement('div'), false],
    ['nothing', null, false],
  ])('%s', (_name, target, editable) => {
    expect(isEditableTarget(target)).toBe(editable);
  });

  it('counts editable text', () => {
    const element = document.createElement('div');
    Object.defineProperty(element, 'isContentEditable', { value: true });
    expect(isEditableTarget(element)).toBe(true);
  });
});
