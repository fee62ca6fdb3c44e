/** Where secure records live: local storage, or a page-lifetime map when nothing may be persisted. */
export interface RecordStore {
  getItem(name: string): string | null;
  setItem(name: string, value: string): void;
  removeItem(name: string): void;
  keys(): string[];
}

export const localRecords: RecordStore = {
  getItem: (name) => localStorage.getItem(name),
  setItem: (name, value) => localStorage.setItem(name, value),
  removeItem: (name) => localStorage.removeItem(name),
  keys: () => {
    const names: string[] = [];
    for (let i = 0; i < localStorage.length; i += 1) {
      const name = localStorage.key(i);
      if (name !== null) names.push(name);
    }
    return names;
  },
};

const memory = new Map<string, string>();

export const memoryRecords: RecordStore = {
  getItem: (name) => memory.get(name) ?? null,
  setItem: (name, value) => void memory.set(name, String(value)),
  removeItem: (name) => void memory.delete(name),
  keys: () => [...memory.keys()],
};
