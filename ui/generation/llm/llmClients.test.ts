import { afterEach, describe, expect, it, vi } from 'vitest';
import { BaiduLlmAdapter } from './baiduAdapter';
import { createLlmAdapter } from './createAdapter';
import { GoogleLlmAdapter } from './googleAdapter';
import { LlmAdapter } from './llmAdapter';
import { NO_STREAM_BODY } from './lineReader';
import { OpenAILlmAdapter } from './openaiAdapter';
import type { ChatCompletionChunk } from './types';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });
}

/** A streamed answer made of the given byte pieces. */
function pieces(...parts: Array<string | Uint8Array>): Response {
  const encoder = new TextEncoder();
  const stream = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const part of parts) controller.enqueue(typeof part === 'string' ? encoder.encode(part) : part);
      controller.close();
    },
  });
  return new Response(stream, { status: 200 });
}

function stubFetch(...answers: Array<Response | (() => Response | Promise<Response>)>) {
  const mock = vi.fn(async (_url: string, _init?: RequestInit) => {
    const next = answers.shift();
    if (!next) throw new Error('no answer scripted');
    return typeof next === 'function' ? next() : next;
  });
  vi.stubGlobal('fetch', mock);
  return mock;
}

const sentBody = (mock: ReturnType<typeof stubFetch>, call = 0) => JSON.parse(String(mock.mock.calls[call][1]?.body));
const user = [{ role: 'user' as const, content: 'hi' }];

describe('validateConfig', () => {
  it.each([
    ['openai', {}, { valid: false, error: 'API密钥不能为空' }],
    ['openai', { apiKey: 'abc' }, { valid: false, error: 'API密钥格式不正确，应以sk-开头' }],
    ['openai', { apiKey: 'sk-abc' }, { valid: true }],
    ['anthropic', { apiKey: 'sk-abc' }, { valid: false, error: 'API密钥格式不正确，应以sk-ant-开头' }],
    ['anthropic', { apiKey: 'sk-ant-abc' }, { valid: true }],
    ['google', { apiKey: '' }, { valid: false, error: 'API密钥不能为空' }],
    ['google', { apiKey: 'AIza-anything' }, { valid: true }],
    ['baidu', {}, { valid: false, error: 'API Key不能为空' }],
    ['baidu', { accessKey: 'ak' }, { valid: false, error: 'Secret Key不能为空' }],
    ['baidu', { accessKey: 'ak', secretKey: 'sk' }, { valid: true }],
    ['aliyun', { apiKey: 'key' }, { valid: false, error: 'API密钥格式不正确，应以sk-开头' }],
    ['aliyun', { apiKey: ' sk-pasted-with-space ' }, { valid: true }],
  ])('%s %j → %j', (provider, config, expected) => {
    expect(createLlmAdapter(provider, config)!.validateConfig()).toEqual(expected);
  });

  it('names, model tables and unknown ids', () => {
    expect(['openai', 'anthropic', 'google', 'baidu', 'aliyun'].map((id) => createLlmAdapter(id, {})!.getProviderName())).toEqual([
      'OpenAI',
      'Anthropic Claude',
      'Google Gemini',
      '百度文心一言',
      '阿里通义千问',
    ]);
    expect(createLlmAdapter('aliyun', {})!.getModels().map((m) => m.id)).toEqual([
      'qwen-max',
      'qwen-plus',
      'qwen-turbo',
      'qwen-long',
      'qwen-vl-plus',
      'qwen-vl-max',
    ]);
    expect(createLlmAdapter('openai', {})!.getModels().every((m) => m.supportsStreaming && m.provider === 'openai')).toBe(true);
    expect(createLlmAdapter('runway', {})).toBeNull();
    expect(createLlmAdapter('__proto__', {})).toBeNull();
  });
});

describe('Qwen connection test', () => {
  it('400 counts as success with its latency; 401 fails with the service text, else "连接失败"', async () => {
    const client = createLlmAdapter('aliyun', { apiKey: 'sk-q', baseUrl: 'http://127.0.0.1:9/' })!;
    const mock = stubFetch(
      json(400, { code: 'InvalidParameter', message: 'bad' }),
      json(401, { code: 'InvalidApiKey', message: 'Invalid API-key provided.' }),
      json(401, {}),
    );
    const accepted = await client.testConnection();
    expect(accepted.success).toBe(true);
    expect(accepted.latency).toBeGreaterThanOrEqual(0);
    expect(await client.testConnection()).toMatchObject({ success: false, error: 'Invalid API-key provided.' });
    expect(await client.testConnection()).toMatchObject({ success: false, error: '连接失败' });
    expect(mock.mock.calls[0][0]).toBe('http://127.0.0.1:9/api/v1/services/aigc/text-generation/generation');
    expect(sentBody(mock)).toEqual({ model: 'qwen-turbo', input: { messages: [{ role: 'user', content: 'test' }] }, parameters: { max_tokens: 10 } });
  });

  it('a failure before any response gives its message, and no key reaches it', async () => {
    const client = createLlmAdapter('aliyun', { apiKey: 'sk-secret-key-text' })!;
    stubFetch(() => {
      throw new TypeError('could not reach https://x/?k=sk-secret-key-text');
    });
    const result = await client.testConnection();
    expect(result).toEqual({ success: false, error: 'could not reach https://x/?k=[REDACTED]' });
  });
});

describe('ERNIE access token', () => {
  it('a 30-day token is reused until 60 s before it ends, then renewed', async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-01-01T00:00:00Z'));
    const client = new BaiduLlmAdapter({ accessKey: 'ak', secretKey: 's k&' });
    const mock = stubFetch(json(200, { access_token: 'tok-1', expires_in: 2_592_000 }), json(200, { access_token: 'tok-2', expires_in: 2_592_000 }));

    expect((await client.testConnection()).success).toBe(true);
    const url = new URL(mock.mock.calls[0][0]);
    expect(url.pathname).toBe('/oauth/2.0/token');
    expect(Object.fromEntries(url.searchParams)).toEqual({ grant_type: 'client_credentials', client_id: 'ak', client_secret: 's k&' });
    expect(mock.mock.calls[0][1]).toMatchObject({ method: 'POST' });
    expect(mock.mock.calls[0][1]?.body).toBeUndefined();

    vi.setSystemTime(Date.now() + 2_591_939_000);
    const reused = await client.testConnection();
    expect(reused.success).toBe(true);
    expect(reused.latency).toBeLessThan(5);
    expect(mock).toHaveBeenCalledTimes(1);

    vi.setSystemTime(Date.now() + 1_000);
    expect(await client.getAccessToken()).toBe('tok-2');
    expect(mock).toHaveBeenCalledTimes(2);
  });

  it('a refused token request fails with "获取Access Token失败"', async () => {
    stubFetch(json(401, { error: 'invalid_client', error_description: 'Client authentication failed' }));
    expect(await new BaiduLlmAdapter({ accessKey: 'ak', secretKey: 'sk' }).testConnection()).toEqual({
      success: false,
      error: '获取Access Token失败',
    });
  });

  it('an error code in a 200 answer is a failure, not an empty reply', async () => {
    stubFetch(json(200, { access_token: 't', expires_in: 100 }), json(200, { error_code: 336003, error_msg: 'messages invalid' }));
    await expect(new BaiduLlmAdapter({ accessKey: 'ak', secretKey: 'sk' }).complete({ messages: user })).rejects.toThrow('messages invalid');
  });

  it('sends messages unchanged with temperature and top_p, no max tokens', async () => {
    const mock = stubFetch(json(200, { access_token: 't', expires_in: 100 }), json(200, { result: 'ok' }));
    const messages = [{ role: 'system' as const, content: 's' }, ...user];
    const answer = await new BaiduLlmAdapter({ accessKey: 'ak', secretKey: 'sk', model: 'ernie-lite-8k' }).complete({ messages });
    expect(answer).toMatchObject({ model: 'ernie-lite-8k', choices: [{ message: { role: 'assistant', content: 'ok' }, finish_reason: 'stop' }] });
    expect(answer.id).toMatch(/^baidu-\d+$/);
    expect(sentBody(mock, 1)).toEqual({ messages, temperature: 0.7, top_p: 0.8, stream: false });
    expect(mock.mock.calls[1][0]).toBe('https://aip.baidubce.com/rpc/2.0/ai_custom/v1/wenxinworkshop/chat/ernie-lite-8k?access_token=t');
  });
});

describe('request bodies', () => {
  it('Gemini sends maxOutputTokens only when the request gives maxTokens', async () => {
    const mock = stubFetch(
      json(200, { candidates: [{ content: { parts: [{ text: 'a' }] } }] }),
      json(200, { candidates: [{ content: { parts: [{ text: 'b' }] }, finishReason: 'STOP' }] }),
    );
    const client = new GoogleLlmAdapter({ apiKey: 'g-key', maxTokens: 8192, topP: 0.5 });
    const first = await client.complete({ messages: [{ role: 'system', content: 'sys' }, ...user, { role: 'assistant', content: 'yo' }] });
    expect(first.choices[0]).toMatchObject({ message: { content: 'a' }, finish_reason: 'stop' });
    const body = sentBody(mock);
    expect(body.generationConfig).toEqual({ temperature: 0.7, topP: 0.5 });
    expect(body.systemInstruction).toEqual({ parts: [{ text: 'sys' }] });
    expect(body.contents.map((c: { role: string }) => c.role)).toEqual(['user', 'model']);
    expect(body.safetySettings).toHaveLength(4);
    expect(mock.mock.calls[0][0]).toBe('https://generativelanguage.googleapis.com/v1beta/models/gemini-1.5-flash-latest:generateContent');

    await client.complete({ messages: user, maxTokens: 100 });
    expect(sentBody(mock, 1).generationConfig).toEqual({ temperature: 0.7, topP: 0.5, maxOutputTokens: 100 });
  });

  it('OpenAI defaults, then the configuration, then the request', async () => {
    const mock = stubFetch(json(200, { id: 'x', choices: [] }), json(200, { id: 'y', choices: [] }), json(200, { id: 'z', choices: [] }));
    await new OpenAILlmAdapter({ apiKey: 'sk-a' }).complete({ messages: user });
    await new OpenAILlmAdapter({ apiKey: 'sk-a', model: 'gpt-4o', temperature: 0, maxTokens: 10, topP: 0.3 }).complete({ messages: user });
    await new OpenAILlmAdapter({ apiKey: 'sk-a', temperature: 0 }).complete({ messages: user, model: 'm', temperature: 1.5, maxTokens: 5, topP: 0.1, stop: ['x'] });
    expect(sentBody(mock, 0)).toEqual({ model: 'gpt-4', messages: user, temperature: 0.7, max_tokens: 2048, top_p: 1, stream: false });
    expect(sentBody(mock, 1)).toMatchObject({ model: 'gpt-4o', temperature: 0, max_tokens: 10, top_p: 0.3 });
    expect(sentBody(mock, 2)).toMatchObject({ model: 'm', temperature: 1.5, max_tokens: 5, top_p: 0.1, stop: ['x'] });
    expect(mock.mock.calls[0][1]?.headers).toMatchObject({ Authorization: 'Bearer sk-a' });
  });

  it('Anthropic maps the answer and its usage', async () => {
    const mock = stubFetch(json(200, { content: [{ type: 'text', text: 'hey' }], stop_reason: 'end_turn', usage: { input_tokens: 3, output_tokens: 4 } }));
    const answer = await createLlmAdapter('anthropic', { apiKey: 'sk-ant-k' })!.complete({ messages: user });
    expect(answer).toMatchObject({
      model: 'claude-3-5-sonnet-latest',
      choices: [{ index: 0, message: { role: 'assistant', content: 'hey' }, finish_reason: 'end_turn' }],
      usage: { prompt_tokens: 3, completion_tokens: 4, total_tokens: 7 },
    });
    expect(sentBody(mock)).toEqual({ model: 'claude-3-5-sonnet-latest', messages: user, temperature: 0.7, max_tokens: 4096, stream: false });
  });

  it('failure texts: the service reason, else "请求失败"', async () => {
    stubFetch(json(500, { error: { message: 'overloaded' } }), new Response('<html>bad gateway</html>', { status: 502 }));
    const client = createLlmAdapter('openai', { apiKey: 'sk-a' })!;
    await expect(client.complete({ messages: user })).rejects.toThrow('overloaded');
    await expect(client.complete({ messages: user })).rejects.toThrow('请求失败');
  });
});

describe('streams', () => {
  const chunkLine = (content: string) => `data: ${JSON.stringify({ id: 'c', object: 'chat.completion.chunk', choices: [{ index: 0, delta: { content } }] })}\n`;

  it('OpenAI: a line cut across two pieces arrives once, whole; "[DONE]" ends the stream', async () => {
    const line = chunkLine('你好');
    const bytes = new TextEncoder().encode(line);
    const cut = bytes.indexOf(0xe4) + 1; // inside the first Chinese character
    stubFetch(pieces(chunkLine('A'), bytes.slice(0, cut), bytes.slice(cut), ': keep-alive\n\n', 'data: [DONE]\n', chunkLine('after')));
    const seen: ChatCompletionChunk[] = [];
    await new OpenAILlmAdapter({ apiKey: 'sk-a' }).completeStream({ messages: user }, (chunk) => seen.push(chunk));
    expect(seen.map((chunk) => chunk.choices[0].delta.content)).toEqual(['A', '你好']);
  });

  it('a line that does not parse is skipped; the last line counts when the body ends without a line feed', async () => {
    stubFetch(pieces('data: {broken\n', 'data: {"type":"content_block_delta","delta":{"text":"x"}}'));
    const seen: string[] = [];
    await createLlmAdapter('anthropic', { apiKey: 'sk-ant-k' })!.completeStream({ messages: user }, (c) => seen.push(c.choices[0].delta.content!));
    expect(seen).toEqual(['x']);
  });

  it('a response without a readable body throws "无法读取响应流"', async () => {
    stubFetch(new Response(null, { status: 200 }));
    await expect(new OpenAILlmAdapter({ apiKey: 'sk-a' }).completeStream({ messages: user }, () => {})).rejects.toThrow(NO_STREAM_BODY);
  });

  it('the base client does not stream', async () => {
    class Bare extends LlmAdapter {
      getProviderName = () => 'x';
      validateConfig = () => ({ valid: true });
      testConnection = async () => ({ success: true });
      complete = async () => {
        throw new Error('unused');
      };
    }
    await expect(new Bare({}, 'openai').completeStream({ messages: user }, () => {})).rejects.toThrow('Provider openai does not support streaming');
  });
});
