// A node's drop-down menu (a native select). While nobody has reached for it,
// it holds only the entry it shows: a canvas of a thousand nodes would
// otherwise build, style and lay out some ten thousand options nobody sees.
// Pointing at it, focusing it or pressing a key mounts every entry before the
// list opens, so mouse, keyboard and screen readers meet the full menu.
import { useState, type SelectHTMLAttributes } from 'react';

export interface MenuChoice {
  value: string;
  label: string;
  disabled?: boolean;
  hidden?: boolean;
}

export interface MenuGroup {
  group: string;
  choices: readonly MenuChoice[];
}

export type MenuEntry = MenuChoice | MenuGroup;

const isGroup = (entry: MenuEntry): entry is MenuGroup => 'group' in entry;

/**
 * The entries a closed menu needs to show what the full menu shows: the entry
 * the select would pick for `value` (the one with that value, else the first
 * one not disabled), inside its group. All entries when none would be picked.
 */
export function shownEntries(entries: readonly MenuEntry[], value: string): readonly MenuEntry[] {
  let fallback: MenuEntry[] | null = null;
  for (const entry of entries) {
    const [group, choices] = isGroup(entry) ? [entry.group, entry.choices] : [null, [entry]];
    for (const choice of choices) {
      const alone: MenuEntry[] = group === null ? [choice] : [{ group, choices: [choice] }];
      if (choice.value === value) return alone;
      if (fallback === null && !choice.disabled) fallback = alone;
    }
  }
  return fallback ?? entries;
}

function Choice({ choice }: { choice: MenuChoice }) {
  return (
    <option value={choice.value} disabled={choice.disabled} hidden={choice.hidden}>
      {choice.label}
    </option>
  );
}

export type NodeMenuProps = Omit<SelectHTMLAttributes<HTMLSelectElement>, 'value' | 'onChange' | 'children' | 'multiple'> & {
  value: string;
  entries: readonly MenuEntry[];
  onChoose: (value: string) => void;
};

export function NodeMenu({ value, entries, onChoose, ...selectProps }: NodeMenuProps) {
  // Once reached for, the menu keeps its entries: no churn as focus comes and goes.
  const [reached, setReached] = useState(false);
  const reach = () => setReached(true);
  const mounted = reached ? entries : shownEntries(entries, value);
  return (
    <select
      {...selectProps}
      value={value}
      onChange={(event) => onChoose(event.target.value)}
      onPointerEnter={reach}
      onPointerDown={reach}
      onMouseDown={reach}
      onFocus={reach}
      onKeyDown={reach}
    >
      {mounted.map((entry) =>
        isGroup(entry) ? (
          <optgroup key={`group:${entry.group}`} label={entry.group}>
            {entry.choices.map((choice) => (
              <Choice key={choice.value} choice={choice} />
            ))}
          </optgroup>
        ) : (
          <Choice key={entry.value} choice={entry} />
        ),
      )}
    </select>
  );
}
