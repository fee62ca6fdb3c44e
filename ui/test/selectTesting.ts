// Menus in tests, used as a person uses them: reaching for a menu mounts
// its entries, then an entry is chosen or the entries are read.
import { act, fireEvent } from '@testing-library/react';

export function reachFor(menu: HTMLElement): HTMLOptionElement[] {
  act(() => menu.focus());
  return [...menu.querySelectorAll('option')];
}

export function chooseIn(menu: HTMLElement, value: string): void {
  if (!reachFor(menu).some((option) => option.value === value)) throw new Error(`no entry "${value}" in the menu`);
  fireEvent.change(menu, { target: { value } });
}
