// @vitest-environment node
// The five clients against the local fake services, over real HTTP.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startFakes } from '../../../tests/fakes/index.mjs';
import { createLlmAdapter } from './createAdapter';
import type { ChatCompletionChunk, LlmProviderConfig } from './types';

type Fakes = {
  bases: Record<string, string>;
  credentials: Record<string, Record<string, string>>;
  behaviour(service: string, behaviour: Record<string, unknown>): void;
  script(entry: Record<string, unknown>): void;
  requests(filter?: { service?: string }): Array<{ url: string; path: string; query: Record<string, string>; headers: Record<string, string>; json: { parameters?: unknown; system?: unknown; messages: Array<{ role: string }> } }>;
  reset(): void;
  close(): Promise<void>;
};

let fakes: Fakes;

beforeAll(async () => {
  fakes = await startFakes();
});
afterAll(async () => {
  await fakes.close();
});
beforeEach(() => fakes.reset());

/** provider id → fake service name, base and credentials. */
function setup(provider: string): { service: string; config: LlmProviderConfig } {
  const service = { openai: 'openai', anthropic: 'anthropic', google: 'gemini', baidu: 'ernie', aliyun: 'qwen' }[provider]!;
  return { service, config: { ...fakes.credentials[service], baseUrl: fakes.bases[service] } };
}

const providers = ['openai', 'anthropic', 'google', 'baidu', 'aliyun'];
const question = [{ role: 'user' as const, content: '你好，世界' }];

async function streamed(provider: string, config: LlmProviderConfig): Promise<string[]> {
  const pieces: string[] = [];
  await createLlmAdapter(provider, config)!.completeStream({ messages: question }, (chunk: ChatCompletionChunk) => {
    const content = chunk.choices[0]?.delta?.content;
    if (content) pieces.push(content);
  });
  return pieces;
}

describe.each(providers)('%s client against its fake', (provider) => {
  it('a good key tests as connected, a wrong one as failed with the service reason', async () => {
    const { config } = setup(provider);
    const good = await createLlmAdapter(provider, config)!.testConnection();
    expect(good).toMatchObject({ success: true });
    expect(good.latency).toBeGreaterThanOrEqual(0);

    const wrong = provider === 'baidu' ? { ...config, secretKey: 'wrong-secret' } : { ...config, apiKey: 'sk-ant-wrong-key' };
    const bad = await createLlmAdapter(provider, wrong)!.testConnection();
    expect(bad.success).toBe(false);
    expect(bad.error).toBeTruthy();
    expect(bad.error).not.toContain('wrong');
  });

  it('completes a chat with the reply text', async () => {
    const { config } = setup(provider);
    const answer = await createLlmAdapter(provider, config)!.complete({ messages: question });
    expect(answer.choices[0].message.content).toBe('Fake reply to: 你好，世界');
    expect(answer.object).toBe('chat.completion');
  });

  it.each([true, 'bytes'])('a stream whose lines are cut (%s) delivers each piece once, whole', async (split) => {
    const { service, config } = setup(provider);
    fakes.behaviour(service, { splitLines: split });
    const pieces = await streamed(provider, config);
    expect(pieces.join('')).toBe('Fake reply to: 你好，世界');
    expect(pieces).toEqual(['Fake ', 'reply ', 'to: ', '你好，世界']);
  });
});

describe.each(['baidu', 'aliyun'])('%s streams', (provider) => {
  it('bare JSON lines are read as well as event lines', async () => {
    const { service, config } = setup(provider);
    fakes.behaviour(service, { streamFormat: 'ndjson', splitLines: true });
    expect((await streamed(provider, config)).join('')).toBe('Fake reply to: 你好，世界');
  });
});

describe('what reaches the services', () => {
  it('Gemini gets its key in the x-goog-api-key header and never in a URL', async () => {
    const { config } = setup('google');
    const client = createLlmAdapter('google', config)!;
    await client.testConnection();
    await client.complete({ messages: question });
    await client.completeStream({ messages: question }, () => {});
    const seen = fakes.requests({ service: 'gemini' });
    expect(seen).toHaveLength(3);
    for (const request of seen) {
      expect(request.headers['x-goog-api-key']).toBe(config.apiKey);
      expect(request.url).not.toContain(config.apiKey!);
      expect(request.query.key).toBeUndefined();
    }
    expect(seen[2].query.alt).toBe('sse');
  });

  it('Qwen posts to the text-generation path and asks for events when streaming', async () => {
    const { config } = setup('aliyun');
    await createLlmAdapter('aliyun', config)!.completeStream({ messages: question }, () => {});
    const [request] = fakes.requests({ service: 'qwen' });
    expect(request.path).toBe('/api/v1/services/aigc/text-generation/generation');
    expect(request.headers['x-dashscope-sse']).toBe('enable');
    expect(request.json.parameters).toMatchObject({ incremental_output: true, result_format: 'message' });
  });

  it('ERNIE fetches one token and reuses it for the following calls', async () => {
    const { config } = setup('baidu');
    const client = createLlmAdapter('baidu', config)!;
    expect((await client.testConnection()).success).toBe(true);
    expect((await client.testConnection()).success).toBe(true);
    await client.complete({ messages: question });
    await client.completeStream({ messages: question }, () => {});
    const paths = fakes.requests({ service: 'ernie' }).map((r) => r.path);
    expect(paths.filter((p) => p === '/oauth/2.0/token')).toHaveLength(1);
    expect(paths.filter((p) => p.startsWith('/rpc/'))).toHaveLength(2);
  });

  it('ERNIE drops a token the service no longer accepts and fetches a new one next time', async () => {
    const { config } = setup('baidu');
    const client = createLlmAdapter('baidu', config)!;
    await client.testConnection();
    fakes.script({ service: 'ernie', pathIncludes: '/wenxinworkshop/', status: 200, body: { error_code: 111, error_msg: 'Access token expired' } });
    await expect(client.complete({ messages: question })).rejects.toThrow('Access token expired');
    await client.complete({ messages: question });
    expect(fakes.requests({ service: 'ernie' }).filter((r) => r.path === '/oauth/2.0/token')).toHaveLength(2);
  });

  it('Anthropic sends the first system message as system and only user and assistant turns', async () => {
    const { config } = setup('anthropic');
    await createLlmAdapter('anthropic', config)!.complete({
      messages: [
        { role: 'system', content: 'be brief' },
        { role: 'user', content: 'hi' },
        { role: 'system', content: 'second system' },
        { role: 'assistant', content: 'hello' },
        { role: 'user', content: 'again' },
      ],
    });
    const [request] = fakes.requests({ service: 'anthropic' });
    expect(request.json.system).toBe('be brief');
    expect(request.json.messages.map((m: { role: string }) => m.role)).toEqual(['user', 'assistant', 'user']);
    expect(JSON.stringify(request.json)).not.toContain('second system');
    expect(request.headers['anthropic-dangerous-direct-browser-access']).toBe('true');
  });

  it('a service failure status becomes the thrown text of a completion', async () => {
    const { config } = setup('openai');
    await expect(createLlmAdapter('openai', { ...config, apiKey: 'sk-wrong' })!.complete({ messages: question })).rejects.toThrow(
      'Incorrect API key provided.',
    );
    await expect(createLlmAdapter('openai', { ...config, apiKey: 'sk-wrong' })!.completeStream({ messages: question }, () => {})).rejects.toThrow(
      'Incorrect API key provided.',
    );
  });
});
