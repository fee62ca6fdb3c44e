import { beforeEach, describe, expect, it, vi } from 'vitest';
import { THEME_STORAGE_KEY, useThemeStore } from './themeStore';
import { applyTheme, cssPropertyName, themes } from './themes';

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.removeAttribute('style');
  root.className = '';
  useThemeStore.setState({ theme: 'dark', themeMode: 'dark', isSystemDark: true });
});

describe('applyTheme', () => {
  it('names properties with hyphens before capitals', () => {
    expect(cssPropertyName('surfaceElevated')).toBe('--surface-elevated');
    expect(cssPropertyName('textPrimary')).toBe('--text-primary');
    expect(cssPropertyName('borderSubtle')).toBe('--border-subtle');
  });

  it('writes the light colours and the light class', () => {
    root.classList.add('theme-dark');
    applyTheme('light', true);
    expect(root.style.getPropertyValue('--background')).toBe('#F2F2F7');
    expect(root.style.getPropertyValue('--text-primary')).toBe('#000000');
    expect(root.classList.contains('theme-light')).toBe(true);
    expect(root.classList.contains('theme-dark')).toBe(false);
  });

  it('never writes "system"', () => {
    applyTheme('auto', false);
    expect(root.getAttribute('style')).not.toContain('system');
    expect(root.style.getPropertyValue('--surface')).toBe('#FFFFFF');
  });
});

describe('ThemeStore', () => {
  it('"auto" with a dark system gives the dark colours and "theme-dark"', () => {
    useThemeStore.getState().setTheme('auto');
    const state = useThemeStore.getState();
    expect(state.getCurrentColors()).toEqual(themes.dark.colors);
    expect(state.themeMode).toBe('dark');
    expect(root.classList.contains('theme-dark')).toBe(true);
  });

  it('"auto" follows a change of the system flag', () => {
    useThemeStore.getState().setTheme('auto');
    useThemeStore.getState().setSystemDark(false);
    expect(useThemeStore.getState().themeMode).toBe('light');
    expect(root.style.getPropertyValue('--background')).toBe('#F2F2F7');
  });

  it('a system change under "light" changes no colours', () => {
    useThemeStore.getState().setTheme('light');
    const before = root.getAttribute('style');
    useThemeStore.getState().setSystemDark(false);
    useThemeStore.getState().setSystemDark(true);
    expect(root.getAttribute('style')).toBe(before);
    expect(useThemeStore.getState().themeMode).toBe('light');
    expect(useThemeStore.getState().isSystemDark).toBe(true);
  });

  it('persists only the theme', () => {
    useThemeStore.getState().setTheme('light');
    expect(JSON.parse(localStorage.getItem(THEME_STORAGE_KEY)!)).toEqual({ state: { theme: 'light' }, version: 0 });
  });

  it('restores a stored theme and ignores one that is not known', async () => {
    localStorage.setItem(THEME_STORAGE_KEY, JSON.stringify({ state: { theme: 'light' }, version: 0 }));
    await useThemeStore.persist.rehydrate();
    expect(useThemeStore.getState().theme).toBe('light');
    expect(useThemeStore.getState().themeMode).toBe('light');

    localStorage.setItem(THEME_STORAGE_KEY, JSON.stringify({ state: { theme: 'neon' }, version: 0 }));
    useThemeStore.setState({ theme: 'dark', themeMode: 'dark' });
    await useThemeStore.persist.rehydrate();
    expect(useThemeStore.getState().theme).toBe('dark');
  });
});

describe('start', () => {
  it('puts the stored theme on the page when the store loads', async () => {
    localStorage.setItem(THEME_STORAGE_KEY, JSON.stringify({ state: { theme: 'light' }, version: 0 }));
    vi.resetModules();
    await import('./themeStore');
    expect(root.classList.contains('theme-light')).toBe(true);
    expect(root.style.getPropertyValue('--background')).toBe('#F2F2F7');
  });
});
