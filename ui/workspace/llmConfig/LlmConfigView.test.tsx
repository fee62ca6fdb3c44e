import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LLM_CONFIG_KEY, useLlmConfigStore } from '../../generation/llm/llmConfigStore';
import { defaultLlmConfig } from '../../generation/llm/llmProviderCards';
import { SecureStorage } from '../../storage/secureStorage';
import { everythingInLocalStorage, installTestStorageKey, removeTestStorageKey } from '../../storage/testKey';
import { LlmConfigView } from './LlmConfigView';

const OPENAI_KEY = 'sk-view-test-openai-key';

beforeEach(async () => {
  localStorage.clear();
  installTestStorageKey();
  await SecureStorage.clear();
  useLlmConfigStore.getState().clearAllConfigs();
  for (const channel of ['info', 'log', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  removeTestStorageKey();
});

const card = (id: string) => document.querySelector(`button[data-provider="${id}"]`) as HTMLElement;
const form = () => screen.queryByTestId('llm-provider-form');
const button = (name: string) => screen.getByRole('button', { name: new RegExp(name) }) as HTMLButtonElement;
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe('language-model settings page', () => {
  it('with nothing stored: no provider selected, no badges, the help shown', () => {
    render(<LlmConfigView />);
    expect(screen.getByText('LLM 模型配置')).toBeTruthy();
    expect(form()).toBeNull();
    expect(screen.queryByText('已配置')).toBeNull();
    expect(screen.queryByText('已连接')).toBeNull();
    expect(screen.getByText('4. 激活使用')).toBeTruthy();
    expect([...document.querySelectorAll('button[data-provider]')].map((b) => b.getAttribute('data-provider'))).toEqual([
      'openai',
      'anthropic',
      'google',
      'baidu',
      'aliyun',
    ]);
  });

  it('typing a key saves the sealed record on each change; the test button waits for the key form', () => {
    render(<LlmConfigView />);
    fireEvent.click(card('openai'));
    expect(within(card('openai')).getByText('✓')).toBeTruthy();
    expect(screen.getByText('OpenAI 配置')).toBeTruthy();
    expect(button('测试连接').disabled).toBe(true);

    type('API Key', 'abc');
    expect(button('测试连接').disabled).toBe(true);
    expect(button('激活此配置').disabled).toBe(true);
    type('API Key', OPENAI_KEY);
    expect(button('测试连接').disabled).toBe(false);
    expect(within(card('openai')).getByText('已配置')).toBeTruthy();
    expect(SecureStorage.getItemSync<Record<string, { apiKey: string }>>(LLM_CONFIG_KEY)!.openai.apiKey).toBe(OPENAI_KEY);
    expect(everythingInLocalStorage()).not.toContain(OPENAI_KEY);
    expect(screen.getByTestId('llm-status').textContent).toBe('未连接');
  });

  it('Baidu needs both keys; its API Key is a text field and its Secret Key a password field', () => {
    render(<LlmConfigView />);
    fireEvent.click(card('baidu'));
    expect((screen.getByLabelText('API Key') as HTMLInputElement).type).toBe('text');
    expect((screen.getByLabelText('Secret Key') as HTMLInputElement).type).toBe('password');
    type('API Key', 'ak');
    expect(button('测试连接').disabled).toBe(true);
    type('Secret Key', 'sk');
    expect(button('测试连接').disabled).toBe(false);
  });

  it('a test shows "连接成功" with the response time; a failed one "连接失败" with the service text', async () => {
    const answers = [new Response('{}', { status: 200 }), new Response(JSON.stringify({ error: { message: 'Incorrect API key provided.' } }), { status: 401 })];
    vi.stubGlobal('fetch', vi.fn(async () => answers.shift()!));
    useLlmConfigStore.getState().setProviderConfig('openai', { apiKey: OPENAI_KEY });
    render(<LlmConfigView />);
    expect(form()?.getAttribute('data-provider')).toBe('openai');

    await act(async () => fireEvent.click(button('测试连接')));
    expect(screen.getByTestId('llm-test-result').textContent).toMatch(/✓ 连接成功响应时间: \d+ms/);
    expect(screen.getByTestId('llm-status').textContent).toMatch(/^已连接 \(\d+ms\)$/);
    expect(within(card('openai')).getByText('已连接')).toBeTruthy();

    await act(async () => fireEvent.click(button('测试连接')));
    expect(screen.getByTestId('llm-test-result').textContent).toBe('✗ 连接失败错误: Incorrect API key provided.');
    expect(screen.getByTestId('llm-status').textContent).toBe('错误: Incorrect API key provided.');

    type('Base URL', 'http://127.0.0.1:1');
    expect(screen.queryByTestId('llm-test-result')).toBeNull();
    expect(screen.getByTestId('llm-status').textContent).toBe('未连接');
  });

  it('the button shows "测试中..." while the test runs', async () => {
    let answer!: (response: Response) => void;
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => (answer = resolve))));
    useLlmConfigStore.getState().setProviderConfig('google', { apiKey: 'g-key' });
    render(<LlmConfigView />);
    fireEvent.click(button('测试连接'));
    expect(button('测试中').disabled).toBe(true);
    expect(screen.getByTestId('llm-status').textContent).toBe('连接中...');
    await act(async () => answer(new Response('{}', { status: 200 })));
    expect(button('测试连接').disabled).toBe(false);
  });

  it('a test answer that arrives after an edit or another selection is not shown', async () => {
    const pending: Array<(response: Response) => void> = [];
    vi.stubGlobal('fetch', vi.fn(() => new Promise<Response>((resolve) => pending.push(resolve))));
    useLlmConfigStore.getState().setProviderConfig('google', { apiKey: 'g-key' });
    useLlmConfigStore.getState().setProviderConfig('aliyun', { apiKey: 'sk-q' });
    render(<LlmConfigView />);
    fireEvent.click(button('测试连接'));
    type('API Key', 'g-key-2');
    await act(async () => pending.shift()!(new Response('{}', { status: 200 })));
    expect(screen.queryByTestId('llm-test-result')).toBeNull();
    expect(screen.getByTestId('llm-status').textContent).toBe('未连接');

    fireEvent.click(button('测试连接'));
    fireEvent.click(card('aliyun'));
    await act(async () => pending.shift()!(new Response('{}', { status: 200 })));
    expect(screen.queryByTestId('llm-test-result')).toBeNull();
  });

  it('activation selects the active provider; clearing it resets the fields and ends the activation', () => {
    useLlmConfigStore.getState().setProviderConfig('anthropic', { apiKey: 'sk-ant-key', model: 'claude-3-opus-latest', temperature: 1.5 });
    render(<LlmConfigView />);
    fireEvent.click(card('anthropic'));
    fireEvent.click(button('激活此配置'));
    expect(useLlmConfigStore.getState()).toMatchObject({ activeProvider: 'anthropic', activeModel: 'claude-3-opus-latest' });
    expect(within(card('anthropic')).getByText('使用中')).toBeTruthy();
    expect(screen.getByText('Temperature: 1.5')).toBeTruthy();

    fireEvent.click(button('清除'));
    expect(useLlmConfigStore.getState()).toMatchObject({ activeProvider: null, activeModel: null });
    expect(useLlmConfigStore.getState().providers.anthropic).toEqual(defaultLlmConfig('anthropic'));
    expect((screen.getByLabelText('选择模型') as HTMLSelectElement).value).toBe('claude-3-5-sonnet-latest');
    expect(screen.getByText('Temperature: 0.7')).toBeTruthy();
    expect(screen.getByText('Max Tokens: 4096')).toBeTruthy();
    expect(screen.getByText('Top P: 0.9')).toBeTruthy();
    expect((screen.getByLabelText('API Key') as HTMLInputElement).value).toBe('');
  });

  it('opens at the active provider, else the first configured one; a later activation moves the selection', () => {
    useLlmConfigStore.getState().setProviderConfig('aliyun', { apiKey: 'sk-q' });
    useLlmConfigStore.getState().setProviderConfig('google', { apiKey: 'g' });
    const first = render(<LlmConfigView />);
    expect(form()?.getAttribute('data-provider')).toBe('google');
    first.unmount();

    useLlmConfigStore.getState().setActiveProvider('aliyun');
    render(<LlmConfigView />);
    expect(form()?.getAttribute('data-provider')).toBe('aliyun');
    act(() => useLlmConfigStore.getState().setActiveProvider('google'));
    expect(form()?.getAttribute('data-provider')).toBe('google');
  });

  it('the model list, the sliders and whole Max Tokens', () => {
    render(<LlmConfigView />);
    fireEvent.click(card('aliyun'));
    const options = [...(screen.getByLabelText('选择模型') as HTMLSelectElement).options].map((o) => [o.value, o.textContent]);
    expect(options[0]).toEqual(['', '选择模型...']);
    expect(options[2]).toEqual(['qwen-plus', '通义千问 Plus - 高性能通义千问模型']);
    fireEvent.change(screen.getByLabelText('Max Tokens'), { target: { value: '4100' } });
    fireEvent.change(screen.getByLabelText('Top P'), { target: { value: '0.35' } });
    expect(useLlmConfigStore.getState().providers.aliyun).toMatchObject({ maxTokens: 4100, topP: 0.35 });
    expect(screen.getByPlaceholderText('API 基础地址（可选）')).toBeTruthy();
    expect(screen.getByText('如需使用代理或自定义端点，请在此填写')).toBeTruthy();
  });
});
