import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ThemedSelect, type MenuEntry } from './ThemedSelect';
import { chooseIn, reachFor } from '../../test/selectTesting';

afterEach(cleanup);

const flat: MenuEntry[] = [
  { value: 'a', label: 'Alpha', disabled: true },
  { value: 'b', label: 'Beta' },
  { value: 'c', label: 'Gamma' },
];
const grouped: MenuEntry[] = [
  { group: 'One', choices: [{ value: 'x', label: 'X (未配置)', disabled: true }, { value: 'y', label: 'Y' }] },
  { group: 'Two', choices: [{ value: 'z', label: 'Z' }] },
];
const withHidden: MenuEntry[] = [{ value: '16:9', label: '', hidden: true, disabled: true }, { value: '720p', label: '720p' }];
const allDisabled: MenuEntry[] = [{ value: 'p', label: 'P', disabled: true }, { value: 'q', label: 'Q', disabled: true }];

const menu = () => screen.getByTestId('menu') as HTMLSelectElement;

/** What the select shows: its value, the chosen entry's text and the group the entry sits in. */
const shown = (select: HTMLSelectElement) => {
  const option = select.selectedOptions[0];
  return { value: select.value, text: option?.textContent ?? null, group: option?.parentElement?.getAttribute('label') ?? null };
};

describe('a themed menu', () => {
  it.each([
    ['an entry by its value', flat, 'c', 1],
    ['a disabled entry that holds the value', flat, 'a', 1],
    ['the first entry not disabled when no entry holds the value', flat, 'gone', 1],
    ['an entry inside its group', grouped, 'z', 1],
    ['the first usable entry of the first group for an unknown value', grouped, 'gone', 1],
    ['the hidden empty entry that holds a value outside the menu', withHidden, '16:9', 1],
    ['every entry when none could be chosen', allDisabled, 'gone', 2],
  ])('shows before it is reached for what the full menu shows: %s', (_name, entries, value, mountedBefore) => {
    render(<ThemedSelect lazy data-testid="menu" value={value} entries={entries} onChoose={() => undefined} />);
    expect(menu().querySelectorAll('option')).toHaveLength(mountedBefore);
    const before = shown(menu());
    const all = reachFor(menu());
    expect(all).toHaveLength(entries.flatMap((entry) => ('group' in entry ? entry.choices : [entry])).length);
    expect(shown(menu())).toEqual(before);
  });

  it('follows a new value while nobody has reached for it', () => {
    const { rerender } = render(<ThemedSelect lazy data-testid="menu" value="b" entries={flat} onChoose={() => undefined} />);
    rerender(<ThemedSelect lazy data-testid="menu" value="c" entries={flat} onChoose={() => undefined} />);
    expect(shown(menu())).toEqual({ value: 'c', text: 'Gamma', group: null });
    expect(menu().querySelectorAll('option')).toHaveLength(1);
  });

  it.each([
    ['pointing at it', (select: HTMLSelectElement) => fireEvent.pointerEnter(select)],
    ['pressing on it', (select: HTMLSelectElement) => fireEvent.pointerDown(select)],
    ['a mouse press', (select: HTMLSelectElement) => fireEvent.mouseDown(select)],
    ['focusing it', (select: HTMLSelectElement) => act(() => select.focus())],
    ['a key', (select: HTMLSelectElement) => fireEvent.keyDown(select, { key: 'ArrowDown' })],
  ])('mounts every entry on %s and keeps them when focus leaves', (_name, reach) => {
    render(<ThemedSelect lazy data-testid="menu" value="y" entries={grouped} onChoose={() => undefined} />);
    reach(menu());
    expect([...menu().querySelectorAll('optgroup')].map((group) => group.label)).toEqual(['One', 'Two']);
    expect([...menu().querySelectorAll('option')].map((option) => [option.value, option.disabled])).toEqual([
      ['x', true],
      ['y', false],
      ['z', false],
    ]);
    menu().blur();
    expect(menu().querySelectorAll('option')).toHaveLength(3);
    expect(shown(menu())).toEqual({ value: 'y', text: 'Y', group: 'One' });
  });

  it('with a placeholder shows it, selecting no entry of the list, while the value names none; a value in the list shows its entry', () => {
    const { rerender } = render(<ThemedSelect lazy data-testid="menu" value="2048x2048" placeholder="选择尺寸" entries={flat} onChoose={() => undefined} />);
    expect(shown(menu())).toEqual({ value: '2048x2048', text: '选择尺寸', group: null });
    const entries = reachFor(menu());
    expect(entries.map((option) => [option.textContent, option.hidden, option.disabled])).toEqual([
      ['选择尺寸', true, true],
      ['Alpha', false, true],
      ['Beta', false, false],
      ['Gamma', false, false],
    ]);
    rerender(<ThemedSelect lazy data-testid="menu" value="c" placeholder="选择尺寸" entries={flat} onChoose={() => undefined} />);
    expect(shown(menu())).toEqual({ value: 'c', text: 'Gamma', group: null });
    expect(reachFor(menu())).toHaveLength(3);
  });

  it('outside the canvas holds every entry from the start', () => {
    render(<ThemedSelect data-testid="menu" value="y" entries={grouped} onChoose={() => undefined} />);
    expect(menu().querySelectorAll('option')).toHaveLength(3);
  });

  it('hands a chosen entry to its owner and keeps the props it was given', () => {
    const onChoose = vi.fn();
    render(<ThemedSelect lazy data-testid="menu" className="w-full" aria-label="质量" value="b" entries={flat} onChoose={onChoose} />);
    chooseIn(menu(), 'c');
    expect(onChoose).toHaveBeenCalledExactlyOnceWith('c');
    expect(menu().className).toBe('themed-select w-full');
    expect(screen.getByLabelText('质量')).toBe(menu());
  });
});
