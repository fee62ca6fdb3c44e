import { reachFor } from '../../test/selectTesting';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useApiConfigStore } from '../../generation/stores/apiConfigStore';
import { useArkEndpointStore } from '../../generation/catalogs/arkEndpoint';
import { unifiedStore } from '../../generation/stores/unifiedStore';
import { SecureStorage } from '../../storage/secureStorage';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../../test/testKey';
import { CLEAR_QUESTION, EnhancedAPIConfig } from './EnhancedAPIConfig';

const doubaoKey = '0b3c5d7e-1f2a-4b6c-8d9e-0a1b2c3d4e5f';
const ARK_BASE = 'https://ark.cn-beijing.volces.com/api/v3';

let consoleLines: unknown[][];

beforeEach(async () => {
  localStorage.clear();
  installTestStorageKey();
  await SecureStorage.clear();
  useApiConfigStore.getState().clearAllConfigs();
  unifiedStore.getState().clearAllConfigs();
  useArkEndpointStore.setState({ arkImageEndpointId: '' });
  consoleLines = [];
  for (const channel of ['info', 'log', 'warn', 'error'] as const) {
    vi.spyOn(console, channel).mockImplementation((...args) => void consoleLines.push(args));
  }
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeTestStorageKey();
});

const card = (id: string) => document.querySelector(`[data-provider="${id}"]`) as HTMLElement;
const open = (id: string) => fireEvent.click(within(card(id)).getByRole('button', { expanded: false }));
const inCard = (id: string) => within(card(id));
const keyOf = (id: string) => useApiConfigStore.getState().getConfig(id);

describe('provider key view', () => {
  it('saving an untouched card only switches the provider on', async () => {
    const unifiedBefore = structuredClone(unifiedStore.getState().configs.doubao);
    render(<EnhancedAPIConfig />);
    open('doubao');
    await act(async () => void fireEvent.click(inCard('doubao').getByText('保存配置')));
    expect(useApiConfigStore.getState().configs.doubao).toEqual({ providerId: 'doubao', enabled: true, parameters: {} });
    expect(unifiedStore.getState().configs.doubao).toEqual(unifiedBefore);
  });

  it('saves a typed doubao key into both stores and never shows it again', async () => {
    const view = render(<EnhancedAPIConfig />);
    open('doubao');
    fireEvent.change(inCard('doubao').getByLabelText('API Key (Bearer Token)'), { target: { value: doubaoKey } });
    await act(async () => void fireEvent.click(inCard('doubao').getByText('保存配置')));

    const record = keyOf('doubao')!;
    expect(record.apiKey).toBe(doubaoKey);
    expect(record.enabled).toBe(true);
    expect(record.customBaseUrl).toBe(ARK_BASE);
    expect(record.selectedModel).toBe('doubao-seedream-5-0-260128');
    expect(record.parameters).toEqual({ aspectRatio: '1:1' });
    expect(unifiedStore.getState().configs.doubao).toMatchObject({
      apiKey: doubaoKey,
      baseUrl: ARK_BASE,
      model: 'doubao-seedream-5-0-260128',
      aspectRatio: '1:1',
    });
    expect(inCard('doubao').getByText('已配置')).toBeTruthy();
    expect(everythingInLocalStorage()).not.toContain(doubaoKey);
    expect(JSON.stringify(consoleLines)).not.toContain(doubaoKey);

    // A new view (the dialog reopened) shows empty key fields and keeps the badge.
    view.unmount();
    render(<EnhancedAPIConfig />);
    expect(inCard('doubao').getByText('已配置')).toBeTruthy();
    open('doubao');
    expect(inCard('doubao').getByLabelText('API Key (Bearer Token)')).toHaveProperty('value', '');
  });

  it('Adobe Firefly takes the client id and secret of its OAuth credential and stores them as its pair', async () => {
    render(<EnhancedAPIConfig />);
    open('adobeFirefly');
    expect(inCard('adobeFirefly').getByText('认证方式: Client ID / Client Secret')).toBeTruthy();
    fireEvent.change(inCard('adobeFirefly').getByLabelText('Client ID'), { target: { value: 'ff-client-id' } });
    fireEvent.change(inCard('adobeFirefly').getByLabelText('Client Secret'), { target: { value: 'ff-client-secret' } });
    await act(async () => void fireEvent.click(inCard('adobeFirefly').getByText('保存配置')));
    expect(keyOf('adobeFirefly')).toMatchObject({ accessKey: 'ff-client-id', secretKey: 'ff-client-secret', enabled: true });
    expect(everythingInLocalStorage()).not.toContain('ff-client-secret');
    expect(JSON.stringify(consoleLines)).not.toContain('ff-client-secret');
  });

  it('masks key fields until the eye is pressed', () => {
    render(<EnhancedAPIConfig />);
    open('kling');
    const field = inCard('kling').getByLabelText('SECRET KEY');
    expect(field.getAttribute('type')).toBe('password');
    expect(field.getAttribute('autocomplete')).toBe('off');
    fireEvent.click(inCard('kling').getByRole('button', { name: '显示 SECRET KEY' }));
    expect(field.getAttribute('type')).toBe('text');
    expect(inCard('kling').getByLabelText('ACCESS KEY').getAttribute('type')).toBe('password');
  });

  it('"测试并保存" with only the access key saves it and then reports the failure', async () => {
    vi.useFakeTimers();
    render(<EnhancedAPIConfig />);
    open('kling');
    const test = () => inCard('kling').getByText('测试并保存').closest('button')!;
    expect(test().disabled).toBe(true);
    fireEvent.click(inCard('kling').getByRole('switch'));
    expect(test().disabled).toBe(false);
    expect(inCard('kling').getByText('请填写ACCESS KEY 和 SECRET KEY后再点击测试')).toBeTruthy();

    fireEvent.change(inCard('kling').getByLabelText('ACCESS KEY'), { target: { value: 'AK-value' } });
    await act(async () => void fireEvent.click(test()));
    expect(inCard('kling').getByText('测试中...')).toBeTruthy();
    expect(inCard('kling').getByText('正在测试连接...')).toBeTruthy();
    expect(keyOf('kling')!.accessKey).toBe('AK-value');
    expect(keyOf('kling')!.enabled).toBe(true);

    await act(async () => void (await vi.advanceTimersByTimeAsync(1500)));
    expect(inCard('kling').getByText('连接失败，请检查密钥是否正确')).toBeTruthy();
    expect(useApiConfigStore.getState().configs.kling.connectionStatus).toBe('error');
  });

  it('a complete test marks the provider connected', async () => {
    vi.useFakeTimers();
    render(<EnhancedAPIConfig />);
    open('lumaAI');
    fireEvent.click(inCard('lumaAI').getByRole('switch'));
    fireEvent.change(inCard('lumaAI').getByLabelText('API Key'), { target: { value: 'luma-secret' } });
    await act(async () => void fireEvent.click(inCard('lumaAI').getByText('测试并保存')));
    await act(async () => void (await vi.advanceTimersByTimeAsync(1500)));
    expect(useApiConfigStore.getState().configs.lumaAI.connectionStatus).toBe('connected');
    expect(inCard('lumaAI').getByText(/^连接成功/)).toBeTruthy();
    expect(inCard('lumaAI').queryByText('已配置')).toBeNull();
  });

  it('the video filter hides the image-only providers', () => {
    render(<EnhancedAPIConfig />);
    fireEvent.click(screen.getByRole('button', { name: '视频生成' }));
    for (const id of ['midjourney', 'stableDiffusion', 'seedream', 'stabilityAI', 'ideogram', 'leonardoAI', 'recraftAI']) expect(card(id)).toBeNull();
    expect(card('kling')).not.toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '图片生成' }));
    expect(card('lumaAI')).toBeNull();
    for (const id of ['midjourney', 'stabilityAI', 'ideogram', 'leonardoAI', 'recraftAI', 'openaiSora']) expect(card(id)).not.toBeNull();
  });

  it('clearing asks first; no keeps both stores', async () => {
    useApiConfigStore.getState().setAPIKey('doubao', doubaoKey);
    useApiConfigStore.getState().setProviderEnabled('doubao', true);
    unifiedStore.getState().setConfig('doubao', { apiKey: doubaoKey });
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    render(<EnhancedAPIConfig />);
    open('doubao');
    await act(async () => void fireEvent.click(inCard('doubao').getByRole('button', { name: /^清除/ })));
    expect(confirm).toHaveBeenCalledWith(CLEAR_QUESTION);
    expect(keyOf('doubao')!.apiKey).toBe(doubaoKey);
    expect(unifiedStore.getState().configs.doubao.apiKey).toBe(doubaoKey);

    confirm.mockReturnValue(true);
    await act(async () => void fireEvent.click(inCard('doubao').getByRole('button', { name: /^清除/ })));
    expect(keyOf('doubao')).toBeNull();
    expect(unifiedStore.getState().configs.doubao.apiKey).toBe('');
  });

  it('takes the ARK image endpoint on the doubao card and refuses a malformed one', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    render(<EnhancedAPIConfig />);
    open('doubao');
    const endpoint = () => inCard('doubao').getByLabelText('ARK 图片接入点');
    fireEvent.change(endpoint(), { target: { value: 'ep-123' } });
    fireEvent.change(inCard('doubao').getByLabelText('API Key (Bearer Token)'), { target: { value: doubaoKey } });
    await act(async () => void fireEvent.click(inCard('doubao').getByText('保存配置')));
    expect(alert).toHaveBeenCalledWith(expect.stringMatching(/^保存失败: ARK 图片接入点格式不正确/));
    expect(keyOf('doubao')).toBeNull();
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe('');

    fireEvent.change(endpoint(), { target: { value: 'ep-20250101123456-abc12' } });
    await act(async () => void fireEvent.click(inCard('doubao').getByText('保存配置')));
    expect(useArkEndpointStore.getState().arkImageEndpointId).toBe('ep-20250101123456-abc12');
    expect(keyOf('doubao')!.enabled).toBe(true);
    const options = reachFor(inCard('doubao').getByLabelText('选择模型'));
    expect(options[0].textContent).toBe('Seedream 5.0 轻量 - 快速图片生成 (推荐) [ep-20250101123456-abc12]');
  });

  it('a save that the key store refuses shows the notice and leaves the provider off', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    vi.spyOn(SecureStorage, 'setItemSync').mockImplementation(() => {
      throw new Error('存储失败');
    });
    render(<EnhancedAPIConfig />);
    open('doubao');
    fireEvent.change(inCard('doubao').getByLabelText('API Key (Bearer Token)'), { target: { value: doubaoKey } });
    await act(async () => void fireEvent.click(inCard('doubao').getByText('保存配置')));
    expect(alert).toHaveBeenCalledWith('保存失败: 存储失败');
    expect(keyOf('doubao')?.enabled ?? false).toBe(false);
    expect(inCard('doubao').getByText('保存配置')).toBeTruthy();
  });
});
