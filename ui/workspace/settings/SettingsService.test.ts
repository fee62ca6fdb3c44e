import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings } from './defaultSettings';
import { FILE_TAGS_KEY, SETTINGS_KEY, SettingsService } from './SettingsService';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    getItem: vi.fn((key: string) => data.get(key) ?? null),
    setItem: vi.fn((key: string, value: string) => void data.set(key, value)),
    removeItem: vi.fn((key: string) => void data.delete(key)),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
});

describe('loading and merging', () => {
  it('answers the defaults with nothing stored and writes nothing until a change', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    expect(service.getAllSettings()).toEqual(defaultSettings);
    vi.advanceTimersByTime(5000);
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  const cases: Array<{ name: string; stored: unknown; check: (s: Record<string, Record<string, unknown>>) => void }> = [
    {
      name: 'a missing category gets its default',
      stored: { user: { theme: 'light' } },
      check: (s) => {
        expect(s.user.theme).toBe('light');
        expect(s.user.sortBy).toBe('name');
        expect(s.performance).toEqual(defaultSettings.performance);
      },
    },
    {
      name: 'an extra key stays',
      stored: { interface: { extra: 7 }, other: { a: 1 } },
      check: (s) => {
        expect(s.interface.extra).toBe(7);
        expect(s.interface.gridSize).toBe(20);
        expect(s.other).toEqual({ a: 1 });
      },
    },
    {
      name: 'a list replaces a text',
      stored: { shortcuts: { undo: ['Ctrl', 'Shift', 'K'] } },
      check: (s) => {
        expect(s.shortcuts.undo).toEqual(['Ctrl', 'Shift', 'K']);
        expect(s.shortcuts.redo).toBe('Ctrl+Y');
      },
    },
    {
      name: 'a category stored as a text or a list keeps its default',
      stored: { paths: 'C:/x', notifications: [1, 2], account: null },
      check: (s) => {
        expect(s.paths).toEqual(defaultSettings.paths);
        expect(s.notifications).toEqual(defaultSettings.notifications);
        expect(s.account).toEqual({});
      },
    },
    {
      name: 'a stored value that is not an object gives the defaults',
      stored: [1, 2, 3],
      check: (s) => expect(s).toEqual(defaultSettings),
    },
  ];
  it.each(cases)('$name', ({ stored, check }) => {
    const service = new SettingsService(memoryStorage({ [SETTINGS_KEY]: JSON.stringify(stored) }));
    check(service.getAllSettings() as Record<string, Record<string, unknown>>);
  });

  it('falls back to the defaults on text that does not parse', () => {
    const service = new SettingsService(memoryStorage({ [SETTINGS_KEY]: '{oops' }));
    expect(service.getAllSettings()).toEqual(defaultSettings);
    expect(console.error).toHaveBeenCalledWith('[ERROR]', '加载用户设置失败:', expect.anything());
  });

  it('keeps a recorded list across a reload', () => {
    const storage = memoryStorage();
    const first = new SettingsService(storage);
    first.updateAllSettings({ shortcuts: { undo: ['Ctrl', 'Shift', 'K'] } });
    first.flush();
    const second = new SettingsService(storage);
    expect(second.getAllSettings().shortcuts.undo).toEqual(['Ctrl', 'Shift', 'K']);
  });

  it('merges no prototype-reaching keys', () => {
    const payload = '{"__proto__":{"polluted":1},"user":{"__proto__":{"polluted":2},"constructor":{"prototype":{"polluted":3}}},"constructor":{"polluted":4}}';
    const storage = memoryStorage({ [SETTINGS_KEY]: payload });
    const service = new SettingsService(storage);
    expect(service.importSettings(payload)).toBe(true);
    service.updateAllSettings(JSON.parse(payload));
    service.flush();
    const settings = service.getAllSettings() as unknown as Record<string, object>;
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
    expect(Object.getPrototypeOf(settings)).toBe(Object.prototype);
    expect(Object.getPrototypeOf(settings.user)).toBe(Object.prototype);
    expect(Object.hasOwn(settings.user, 'constructor')).toBe(false);
    expect(Object.hasOwn(settings, 'constructor')).toBe(false);
  });
});

describe('saving', () => {
  it('gives one write for five changes within 500 ms', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    for (let i = 0; i < 5; i++) {
      service.updateAllSettings({ interface: { gridSize: 10 + i } });
      vi.advanceTimersByTime(100);
    }
    expect(storage.setItem).not.toHaveBeenCalled();
    vi.advanceTimersByTime(500);
    expect(storage.setItem).toHaveBeenCalledTimes(1);
    expect(JSON.parse(storage.data.get(SETTINGS_KEY)!).interface.gridSize).toBe(14);
  });

  it('keeps a failed write marked so the next change writes again', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    storage.setItem.mockImplementationOnce(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    service.updateAllSettings({ user: { theme: 'light' } });
    vi.advanceTimersByTime(500);
    expect(console.error).toHaveBeenCalledWith('[ERROR]', '保存用户设置失败:', expect.anything());
    expect(storage.data.has(SETTINGS_KEY)).toBe(false);

    service.flush();
    expect(storage.data.has(SETTINGS_KEY)).toBe(true);
  });

  it('tells the user once when the storage is full', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    storage.setItem.mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    for (let i = 0; i < 3; i++) {
      service.updateUserSettings({ autoSaveInterval: i });
      vi.advanceTimersByTime(500);
    }
    expect(warn).toHaveBeenCalledTimes(1);
    expect(service.getUserSettings().autoSaveInterval).toBe(2);
  });

  it('writes at once on flush and nothing later', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    service.updateUserSettings({ language: 'en' });
    service.setFileTags('/a.png', ['x']);
    service.flush();
    expect(storage.setItem).toHaveBeenCalledTimes(2);
    expect(JSON.parse(storage.data.get(SETTINGS_KEY)!).user.language).toBe('en');
    expect(JSON.parse(storage.data.get(FILE_TAGS_KEY)!)).toEqual({ '/a.png': ['x'] });
    vi.advanceTimersByTime(2000);
    expect(storage.setItem).toHaveBeenCalledTimes(2);
  });

  it('flush with nothing changed writes nothing', () => {
    const storage = memoryStorage();
    new SettingsService(storage).flush();
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it('stores the categories in their default order without indentation', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    service.updateAllSettings({ account: { note: 1 } });
    service.flush();
    const text = storage.data.get(SETTINGS_KEY)!;
    expect(text).not.toContain('\n');
    expect(Object.keys(JSON.parse(text))).toEqual(Object.keys(defaultSettings));
  });
});

describe('export and import', () => {
  it('exports with two-space indentation', () => {
    const service = new SettingsService(memoryStorage());
    expect(service.exportSettings()).toBe(JSON.stringify(defaultSettings, null, 2));
  });

  it('"{}" gives the defaults', () => {
    const service = new SettingsService(memoryStorage());
    service.updateAllSettings({ user: { theme: 'light' }, interface: { gridSize: 5 } });
    expect(service.importSettings('{}')).toBe(true);
    expect(service.getAllSettings()).toEqual(defaultSettings);
  });

  it.each(['{oops', '[1,2]', '"text"', '42', 'null', 'true'])('refuses %s and changes nothing', (text) => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    service.updateAllSettings({ user: { theme: 'light' } });
    service.flush();
    const before = service.getAllSettings();
    expect(service.importSettings(text)).toBe(false);
    expect(service.getAllSettings()).toEqual(before);
    expect(console.error).toHaveBeenCalledWith('[ERROR]', '导入设置失败:', expect.anything());
    vi.advanceTimersByTime(1000);
    expect(storage.setItem).toHaveBeenCalledTimes(1);
  });

  it('an import returns missing settings to their defaults', () => {
    const service = new SettingsService(memoryStorage());
    service.updateAllSettings({ interface: { gridSize: 5 } });
    expect(service.importSettings('{"user":{"theme":"light"}}')).toBe(true);
    const settings = service.getAllSettings();
    expect(settings.user.theme).toBe('light');
    expect(settings.interface.gridSize).toBe(20);
  });
});

describe('categories and tags', () => {
  it('getAllSettings answers a copy', () => {
    const service = new SettingsService(memoryStorage());
    const copy = service.getAllSettings();
    copy.user.theme = 'light';
    expect(service.getUserSettings().theme).toBe('dark');
  });

  it('resets one category', () => {
    const service = new SettingsService(memoryStorage());
    service.updateInterfaceSettings({ gridSize: 5 });
    service.updateUserSettings({ theme: 'light' });
    service.resetCategoryToDefaults('interface');
    expect(service.getInterfaceSettings().gridSize).toBe(20);
    expect(service.getUserSettings().theme).toBe('light');
  });

  it('removes a path whose tag list becomes empty', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    service.setFileTags('/a', ['x']);
    service.setFileTags('/b', ['y']);
    service.setFileTags('/a', []);
    vi.advanceTimersByTime(500);
    expect(JSON.parse(storage.data.get(FILE_TAGS_KEY)!)).toEqual({ '/b': ['y'] });
  });

  it('toggles tags and clears them all', () => {
    const storage = memoryStorage({ [FILE_TAGS_KEY]: '{"/a":["x"]}' });
    const service = new SettingsService(storage);
    expect(service.toggleFileTag('/a', 'y')).toEqual(['x', 'y']);
    expect(service.toggleFileTag('/a', 'x')).toEqual(['y']);
    service.clearAllTags();
    vi.advanceTimersByTime(1000);
    expect(storage.data.has(FILE_TAGS_KEY)).toBe(false);
    expect(service.getFileTags('/a')).toEqual([]);
  });

  it('treats any path text as a plain key', () => {
    const storage = memoryStorage();
    const service = new SettingsService(storage);
    service.setFileTags('__proto__', ['x']);
    service.flush();
    expect(service.getFileTags('__proto__')).toEqual(['x']);
    expect(({} as Record<string, unknown>).x).toBeUndefined();
  });
});
