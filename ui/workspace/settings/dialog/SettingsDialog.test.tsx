import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useThemeStore } from '../../theme/themeStore';
import { defaultSettings } from '../defaultSettings';
import { SETTINGS_KEY, settingsService } from '../SettingsService';
import { RESTORE_QUESTION, SettingsDialog, type SettingsDialogProps } from './SettingsDialog';
import * as settingsFile from './settingsFile';

function renderDialog(props: Partial<SettingsDialogProps> = {}) {
  const onClose = vi.fn();
  const view = render(<SettingsDialog isOpen onClose={onClose} {...props} />);
  const rerender = (next: Partial<SettingsDialogProps>) =>
    view.rerender(<SettingsDialog isOpen onClose={onClose} {...props} {...next} />);
  return { onClose, rerender };
}

const tab = (label: string) => fireEvent.click(screen.getByRole('tab', { name: label }));
const storedSettings = () => JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? 'null');

beforeEach(() => {
  settingsService.resetToDefaults();
  settingsService.flush();
  localStorage.clear();
  useThemeStore.setState({ theme: 'dark', themeMode: 'dark', isSystemDark: true });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__LUMEN_IPC__;
});

describe('opening', () => {
  it('renders nothing while closed', () => {
    render(<SettingsDialog isOpen={false} onClose={() => undefined} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('re-reads the settings at each opening', () => {
    const { rerender } = renderDialog({ initialTab: 'account' });
    expect(screen.getByLabelText('服务器地址')).toHaveProperty('value', '127.0.0.1');
    rerender({ isOpen: false });
    settingsService.updateAllSettings({ comfyui: { serverUrl: '10.0.0.2' } });
    rerender({ isOpen: true });
    expect(screen.getByLabelText('服务器地址')).toHaveProperty('value', '10.0.0.2');
  });

  it('takes the given tab at each opening and keeps the last one without', () => {
    const { rerender } = renderDialog({ initialTab: 'api-config' });
    expect(screen.getByTestId('enhanced-api-config')).toBeTruthy();
    rerender({ isOpen: false });
    rerender({ isOpen: true, initialTab: 'interface' });
    expect(screen.getByText('主题设置')).toBeTruthy();
    tab('通知设置');
    rerender({ isOpen: false, initialTab: undefined });
    rerender({ isOpen: true, initialTab: undefined });
    expect(screen.getByRole('tab', { name: '通知设置' }).getAttribute('aria-selected')).toBe('true');
  });

  it('shows values of the wrong shape from an imported file without failing', () => {
    settingsService.importSettings('{"shortcuts":{"undo":{"a":1},"redo":7},"paths":{"modelsPath":{"x":1}},"interface":{"uiScale":"big"}}');
    renderDialog({ initialTab: 'shortcuts' });
    expect(document.querySelector('[data-action="undo"] button')!.textContent).toBe('');
    tab('路径设置');
    expect(screen.getByLabelText('模型路径')).toHaveProperty('value', '');
    tab('界面设置');
    expect(screen.getByText('UI缩放')).toBeTruthy();
  });

  it('shows all ten tabs in order', () => {
    renderDialog();
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual([
      '界面设置', '性能设置', 'AI生成设置', 'API配置', 'LLM配置', '快捷键设置', '路径设置', '通知设置', '账户设置', '关于与更新',
    ]);
  });

  it('the "LLM配置" tab shows the language-model settings page', () => {
    renderDialog({ initialTab: 'llm-config' });
    expect(screen.getByTestId('llm-config-view')).toBeTruthy();
    expect(screen.getByText('选择提供商')).toBeTruthy();
  });
});

describe('controls', () => {
  it('"浅色" highlights, recolours the page and stores the theme', () => {
    renderDialog();
    fireEvent.click(screen.getByRole('button', { name: '浅色' }));
    expect(screen.getByRole('button', { name: '浅色' }).getAttribute('aria-pressed')).toBe('true');
    expect(useThemeStore.getState().theme).toBe('light');
    expect(document.documentElement.classList.contains('theme-light')).toBe(true);
    // The dialog carries the theme's colours itself; the page's frame keeps its own text colours.
    const overlay = screen.getByTestId('settings-dialog');
    expect(overlay.style.getPropertyValue('--text-primary')).toBe('#000000');
    expect(overlay.style.getPropertyValue('--surface')).toBe('#FFFFFF');
    settingsService.flush();
    expect(storedSettings().interface.theme).toBe('light');
  });

  it('stores each keystroke of the server address', () => {
    renderDialog({ initialTab: 'account' });
    const field = screen.getByLabelText('服务器地址');
    fireEvent.change(field, { target: { value: '1' } });
    expect(settingsService.getAllSettings().comfyui.serverUrl).toBe('1');
    fireEvent.change(field, { target: { value: '12' } });
    expect(settingsService.getAllSettings().comfyui.serverUrl).toBe('12');
  });

  it('an empty number field stores 0', () => {
    renderDialog({ initialTab: 'ai-generation' });
    fireEvent.change(screen.getByLabelText('默认宽度'), { target: { value: '' } });
    expect(settingsService.getAllSettings().aiGeneration.defaultWidth).toBe(0);
  });

  it('shows a message for 3 s', () => {
    vi.useFakeTimers();
    renderDialog({ initialTab: 'shortcuts' });
    fireEvent.click(screen.getByText('重置默认'));
    expect(screen.getByRole('status').textContent).toBe('快捷键已重置');
    act(() => void vi.advanceTimersByTime(2900));
    expect(screen.queryByRole('status')).not.toBeNull();
    act(() => void vi.advanceTimersByTime(100));
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('shortcut recorder', () => {
  const undoRow = () => document.querySelector('[data-action="undo"]') as HTMLElement;

  it('records Ctrl+Shift+K without letting the press reach the page', () => {
    const pageHandler = vi.fn();
    window.addEventListener('keydown', pageHandler);
    document.addEventListener('keydown', pageHandler, true);
    try {
      renderDialog({ initialTab: 'shortcuts' });
      fireEvent.click(undoRow().querySelector('button')!);
      expect(screen.getByTestId('shortcut-capture').textContent).toBe('按下快捷键...');
      const press = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true });
      act(() => void document.body.dispatchEvent(press));
      expect(press.defaultPrevented).toBe(true);
      expect(pageHandler).not.toHaveBeenCalled();
      expect(screen.getByTestId('shortcut-capture').textContent).toBe('Ctrl + Shift + K');
      fireEvent.click(screen.getByText('确认'));
      expect(undoRow().textContent).toContain('Ctrl + Shift + K');
      expect(settingsService.getAllSettings().shortcuts.undo).toEqual(['Ctrl', 'Shift', 'K']);
      expect(screen.getByRole('status').textContent).toBe('快捷键已更新');

      // Recording is over: the page sees key presses again.
      act(() => void document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Delete', bubbles: true })));
      expect(pageHandler).toHaveBeenCalled();
    } finally {
      window.removeEventListener('keydown', pageHandler);
      document.removeEventListener('keydown', pageHandler, true);
    }
  });

  it('captures a lone Shift, ignores a lone Meta, and an empty capture changes nothing', () => {
    renderDialog({ initialTab: 'shortcuts' });
    fireEvent.click(undoRow().querySelector('button')!);
    fireEvent.keyDown(window, { key: 'Meta', metaKey: true });
    expect(screen.getByTestId('shortcut-capture').textContent).toBe('按下快捷键...');
    fireEvent.click(screen.getByText('确认'));
    expect(settingsService.getAllSettings().shortcuts.undo).toBe('Ctrl+Z');
    expect(screen.queryByRole('status')).toBeNull();

    fireEvent.click(undoRow().querySelector('button')!);
    fireEvent.keyDown(window, { key: 'Shift', shiftKey: true });
    expect(screen.getByTestId('shortcut-capture').textContent).toBe('Shift');
    fireEvent.click(screen.getByText('取消'));
    expect(settingsService.getAllSettings().shortcuts.undo).toBe('Ctrl+Z');
  });
});

describe('side and footer buttons', () => {
  it('"恢复默认" answered no changes nothing; yes restores the defaults', async () => {
    settingsService.updateAllSettings({ interface: { gridSize: 5 } });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    renderDialog();
    await act(async () => void fireEvent.click(screen.getByText('恢复默认')));
    expect(confirm).toHaveBeenCalledWith(RESTORE_QUESTION);
    expect(settingsService.getAllSettings().interface.gridSize).toBe(5);
    expect(screen.queryByRole('status')).toBeNull();

    confirm.mockReturnValue(Promise.resolve(true) as unknown as boolean);
    await act(async () => void fireEvent.click(screen.getByText('恢复默认')));
    expect(settingsService.getAllSettings()).toEqual(defaultSettings);
    expect(screen.getByRole('status').textContent).toBe('已恢复默认设置');
  });

  it('asks the native dialog inside the shell', async () => {
    const invoke = vi.fn(async () => false);
    window.__LUMEN_IPC__ = { invoke, registerCallback: () => 0, unregisterCallback: () => undefined };
    renderDialog();
    await act(async () => void fireEvent.click(screen.getByText('恢复默认')));
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|confirm', { message: RESTORE_QUESTION });
  });

  it('"保存并关闭" writes at once and closes', () => {
    vi.useFakeTimers();
    const { onClose } = renderDialog({ initialTab: 'notifications' });
    fireEvent.click(screen.getByRole('switch', { name: '播放提示音' }));
    expect(localStorage.getItem(SETTINGS_KEY)).toBeNull();
    fireEvent.click(screen.getByText('保存并关闭'));
    expect(storedSettings().notifications.playSound).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('"关闭" and the close button only close', () => {
    const { onClose } = renderDialog();
    fireEvent.click(screen.getByText('关闭'));
    fireEvent.click(screen.getByRole('button', { name: '关闭设置' }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('exports under the dated name', () => {
    const download = vi.spyOn(settingsFile, 'downloadText').mockImplementation(() => undefined);
    renderDialog();
    fireEvent.click(screen.getByText('导出设置'));
    expect(download).toHaveBeenCalledWith(settingsService.exportSettings(), settingsFile.exportFileName());
    expect(screen.getByRole('status').textContent).toBe('设置已导出');
    expect(settingsFile.exportFileName(new Date('2024-03-05T23:30:00-05:00'))).toBe('orbiline-settings-2024-03-06.json');
  });

  it.each([
    { text: '{oops', imported: false },
    { text: '[]', imported: false },
    { text: '{}', imported: true },
  ])('importing $text', async ({ text, imported }) => {
    settingsService.updateAllSettings({ interface: { gridSize: 5 } });
    vi.spyOn(settingsFile, 'chooseFile').mockResolvedValue({ name: 'x.json', text: async () => text } as unknown as File);
    renderDialog();
    await act(async () => void fireEvent.click(screen.getByText('导入设置')));
    if (imported) {
      await waitFor(() => expect(screen.getByRole('status').textContent).toBe('设置已导入'));
      expect(settingsService.getAllSettings()).toEqual(defaultSettings);
    } else {
      await waitFor(() => expect(console.error).toHaveBeenCalledWith('[ERROR]', '导入设置失败:', expect.anything()));
      expect(settingsService.getAllSettings().interface.gridSize).toBe(5);
      expect(screen.queryByRole('status')).toBeNull();
    }
  });
});

describe('folder picker', () => {
  function fakeHost(answer: unknown) {
    const invoke = vi.fn(async () => answer);
    window.__LUMEN_IPC__ = { invoke, registerCallback: () => 0, unregisterCallback: () => undefined };
    return invoke;
  }

  it('puts the chosen folder into the row', async () => {
    const invoke = fakeHost(['/home/u/models ']);
    renderDialog({ initialTab: 'paths' });
    await act(async () => void fireEvent.click(screen.getAllByText('浏览')[0]));
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|open', { directory: true, multiple: false, title: '选择文件夹' });
    expect(screen.getByLabelText('模型路径')).toHaveProperty('value', '/home/u/models ');
    expect(settingsService.getAllSettings().paths.modelsPath).toBe('/home/u/models ');
    expect(screen.getByRole('status').textContent).toBe('路径已更新');
  });

  it.each([null, '   '])('leaves the row alone for %j', async (answer) => {
    fakeHost(answer);
    renderDialog({ initialTab: 'paths' });
    await act(async () => void fireEvent.click(screen.getAllByText('浏览')[1]));
    expect(settingsService.getAllSettings().paths.outputPath).toBe('');
    expect(screen.queryByRole('status')).toBeNull();
  });
});
