export type ThemeId = 'dark' | 'light' | 'auto';
export type ThemeMode = 'dark' | 'light';

export interface ThemeColors {
  primary: string;
  secondary: string;
  success: string;
  warning: string;
  error: string;
  background: string;
  surface: string;
  surfaceElevated: string;
  textPrimary: string;
  textSecondary: string;
  textTertiary: string;
  border: string;
  borderSubtle: string;
}

export interface Theme {
  id: ThemeId;
  name: string;
  description: string;
  colors: ThemeColors;
}

const accents = {
  primary: '#007AFF',
  secondary: '#5856D6',
  success: '#34C759',
  warning: '#FF9500',
  error: '#FF3B30',
};

export const themes: Readonly<Record<ThemeId, Theme>> = {
  dark: {
    id: 'dark',
    name: '深色',
    description: '深色主题，适合夜间使用',
    colors: {
      ...accents,
      background: '#000000',
      surface: '#1C1C1E',
      surfaceElevated: '#2C2C2E',
      textPrimary: '#FFFFFF',
      textSecondary: '#E5E5E5',
      textTertiary: '#B3B3B3',
      border: '#38383A',
      borderSubtle: '#2C2C2E',
    },
  },
  light: {
    id: 'light',
    name: '浅色',
    description: '浅色主题，适合白天使用',
    colors: {
      ...accents,
      background: '#F2F2F7',
      surface: '#FFFFFF',
      surfaceElevated: '#FFFFFF',
      textPrimary: '#000000',
      textSecondary: '#3C3C43',
      textTertiary: '#8E8E93',
      border: '#C6C6C8',
      borderSubtle: '#E5E5EA',
    },
  },
  // Never written as it stands: "auto" takes the dark or light colours by the system flag.
  auto: {
    id: 'auto',
    name: '自动',
    description: '跟随系统设置',
    colors: {
      ...accents,
      background: 'system',
      surface: 'system',
      surfaceElevated: 'system',
      textPrimary: 'system',
      textSecondary: 'system',
      textTertiary: 'system',
      border: 'system',
      borderSubtle: 'system',
    },
  },
};

export const themeOrder: readonly ThemeId[] = ['dark', 'light', 'auto'];

export function isThemeId(value: unknown): value is ThemeId {
  return value === 'dark' || value === 'light' || value === 'auto';
}

export function resolveMode(theme: ThemeId, isSystemDark: boolean): ThemeMode {
  if (theme === 'auto') return isSystemDark ? 'dark' : 'light';
  return theme;
}

export function colorsFor(theme: ThemeId, isSystemDark: boolean): ThemeColors {
  return themes[theme === 'auto' ? resolveMode(theme, isSystemDark) : theme].colors;
}

/** "surfaceElevated" → "--surface-elevated". */
export function cssPropertyName(token: string): string {
  return '--' + token.replace(/[A-Z]/g, (capital) => '-' + capital.toLowerCase());
}

/** The theme's colours as custom properties ("--text-primary" → "#000000"). */
export function themeVariables(theme: ThemeId, isSystemDark: boolean): Record<string, string> {
  const variables: Record<string, string> = {};
  for (const [token, value] of Object.entries(colorsFor(theme, isSystemDark))) {
    if (value !== 'system') variables[cssPropertyName(token)] = value;
  }
  return variables;
}

/** Writes the theme's colours onto the document's root element and marks it with the resolved mode. */
export function applyTheme(theme: ThemeId, isSystemDark: boolean, root: HTMLElement = document.documentElement): void {
  for (const [name, value] of Object.entries(themeVariables(theme, isSystemDark))) root.style.setProperty(name, value);
  root.classList.remove('theme-dark', 'theme-light');
  root.classList.add('theme-' + resolveMode(theme, isSystemDark));
}
