import type { KeyCombination } from '../defaultSettings';

const modifierKeys = new Set(['Control', 'Shift', 'Alt', 'Meta']);

/** The key names a key press records: held modifiers in a fixed order, then the key itself. */
export function keyNamesFor(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'shiftKey' | 'altKey'>): string[] {
  const names: string[] = [];
  if (event.ctrlKey) names.push('Ctrl');
  if (event.shiftKey) names.push('Shift');
  if (event.altKey) names.push('Alt');
  const key = event.key;
  if (key && !modifierKeys.has(key)) {
    // The space bar's name is a blank; show it by the name the default table uses.
    if (key === ' ') names.push('Space');
    else names.push(key.length === 1 ? key.toUpperCase() : key);
  }
  return names;
}

/** The combination as shown; a value of another shape (from an edited file) shows as nothing. */
export function formatCombination(combination: KeyCombination | unknown): string {
  if (Array.isArray(combination)) return combination.map(String).join(' + ');
  return typeof combination === 'string' ? combination : '';
}

/** "saveWorkflow" → "Save Workflow". */
export function actionLabel(action: string): string {
  return action
    .replace(/([A-Z])/g, ' $1')
    .trim()
    .split(/\s+/)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}
