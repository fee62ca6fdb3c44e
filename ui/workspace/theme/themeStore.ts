import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { safeJsonStorage } from '../../base/safeStorage';
import { applyTheme, colorsFor, isThemeId, resolveMode, type ThemeColors, type ThemeId, type ThemeMode } from './themes';

export const THEME_STORAGE_KEY = 'theme-storage';

interface ThemeState {
  theme: ThemeId;
  themeMode: ThemeMode;
  isSystemDark: boolean;
  setTheme: (theme: ThemeId) => void;
  setSystemDark: (isDark: boolean) => void;
  getCurrentColors: () => ThemeColors;
}

export const useThemeStore = create<ThemeState>()(
  persist(
    (set, get) => ({
      theme: 'dark',
      themeMode: 'dark',
      isSystemDark: true,
      setTheme: (theme) => {
        const { isSystemDark } = get();
        set({ theme, themeMode: resolveMode(theme, isSystemDark) });
        applyTheme(theme, isSystemDark);
      },
      setSystemDark: (isDark) => {
        const { theme } = get();
        if (theme !== 'auto') {
          set({ isSystemDark: isDark });
          return;
        }
        set({ isSystemDark: isDark, themeMode: resolveMode(theme, isDark) });
        applyTheme(theme, isDark);
      },
      getCurrentColors: () => {
        const { theme, isSystemDark } = get();
        return colorsFor(theme, isSystemDark);
      },
    }),
    {
      name: THEME_STORAGE_KEY,
      version: 0,
      // A stored theme that is not one of ours leaves the default in place.
      storage: safeJsonStorage<{ theme: ThemeId }>({
        validateState: (state) => {
          const theme = (state as { theme?: unknown } | null)?.theme;
          return isThemeId(theme) ? { theme } : null;
        },
      }),
      partialize: (state) => ({ theme: state.theme }),
      merge: (persisted, current) => {
        const theme = (persisted as { theme?: unknown } | undefined)?.theme;
        if (!isThemeId(theme)) return current;
        return { ...current, theme, themeMode: resolveMode(theme, current.isSystemDark) };
      },
    },
  ),
);

/** Puts the restored theme's colours on the page and lets "auto" follow the system's preference. */
export function startTheme(): void {
  const { theme, isSystemDark } = useThemeStore.getState();
  applyTheme(theme, isSystemDark);
  const query = typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-color-scheme: dark)') : null;
  if (!query) return;
  useThemeStore.getState().setSystemDark(query.matches);
  query.addEventListener?.('change', (event) => useThemeStore.getState().setSystemDark(event.matches));
}

if (typeof document !== 'undefined') startTheme();
