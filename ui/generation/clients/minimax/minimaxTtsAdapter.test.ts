import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { answer } from '../../../test/clientTestSupport';
import { wrapPcmAsWav } from './hexAudio';
import { MiniMaxTTSAdapter } from './minimaxTtsAdapter';
import { buildSpeechBody, speechWireBody } from './speechTypes';

const KEY = 'speech-test-key';
const BASE = 'http://fake/minimax-speech';
const OK = { status_code: 0, status_msg: 'success' };
let blobs: Blob[];

beforeEach(() => {
  for (const channel of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, channel).mockImplementation(() => {});
  blobs = [];
  vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
    blobs.push(blob as Blob);
    return `blob:fake/${blobs.length}`;
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

function stubFetch(...answers: (Response | Error)[]) {
  const fetch = vi.fn(async () => {
    const next = answers.length > 1 ? answers.shift()! : answers[0];
    if (next instanceof Error) throw next;
    return next.clone();
  });
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

/** jsdom's Blob has no arrayBuffer(); its FileReader does. */
function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

const client = () => new MiniMaxTTSAdapter(KEY, BASE);

describe('request body', () => {
  it('a request with only text takes every default, keys in the service order', () => {
    const body = buildSpeechBody({ text: 'hi' });
    expect(body).toEqual({
      text: 'hi',
      stream: false,
      voice_setting: { voice_id: 'female-tianmei', speed: 1, pitch: 1, volume: 50 },
      audio_setting: { audio_type: 'mp3', sample_rate: 32000 },
      model: 'speech-02-hd',
    });
    expect(Object.keys(body)).toEqual(['text', 'stream', 'voice_setting', 'audio_setting', 'model']);
  });

  it.each([
    ['speed 0 is sent as 0', { voice_setting: { speed: 0 } }, { voice_setting: { speed: 0 } }],
    ['volume 0 is sent as 0', { voice_setting: { volume: 0 } }, { voice_setting: { volume: 0 } }],
    ['sample rate 0 is sent as 32000', { audio_setting: { sample_rate: 0 } }, { audio_setting: { sample_rate: 32000 } }],
    ['an empty model, voice and type take defaults', { model: '', voice_setting: { voice_id: '' }, audio_setting: { audio_type: '' } },
      { model: 'speech-02-hd', voice_setting: { voice_id: 'female-tianmei' }, audio_setting: { audio_type: 'mp3' } }],
  ])('%s', (_name, request, expected) => {
    expect(buildSpeechBody({ text: 't', ...request })).toMatchObject(expected);
  });

  it.each([
    ['as recorded', { speed: 1, pitch: 1, volume: 50 }, { speed: 1, pitch: 0, vol: 1 }],
    ['an octave down, quiet, slow', { speed: 0.5, pitch: 0.5, volume: 10 }, { speed: 0.5, pitch: -12, vol: 0.2 }],
    ['an octave up, loud, fast', { speed: 2, pitch: 2, volume: 100 }, { speed: 2, pitch: 12, vol: 2 }],
    ['silence is the quietest the service takes; out-of-range speed is held in range', { speed: 0, pitch: 0.8, volume: 0 }, { speed: 0.5, pitch: -4, vol: 0.01 }],
  ])('the service reads our voice settings in its own terms: %s', (_name, voice, expected) => {
    const wire = speechWireBody(buildSpeechBody({ text: 't', voice_setting: voice, audio_setting: { audio_type: 'wav' } }));
    expect(wire.voice_setting).toMatchObject(expected);
    expect(wire.audio_setting).toEqual({ sample_rate: 32000, format: 'wav', channel: 1 });
    expect(wire.voice_setting).not.toHaveProperty('volume');
  });
});

describe('generateAudio', () => {
  it('posts the body with the bearer key to /v1/t2a_v2', async () => {
    const fetch = stubFetch(answer(200, { data: { audio_url: 'https://a/1.mp3' }, base_resp: OK }));
    await client().generateAudio({ text: 'hi', model: 'speech-2.8-hd' });
    const [url, init] = fetch.mock.calls[0] as any[];
    expect(url).toBe(`${BASE}/v1/t2a_v2`);
    expect(init.method).toBe('POST');
    expect(init.headers).toMatchObject({ Authorization: `Bearer ${KEY}`, 'Content-Type': 'application/json' });
    expect(JSON.parse(init.body).model).toBe('speech-2.8-hd');
    const logged = JSON.stringify([console.info, console.error].flatMap((spy) => (spy as any).mock.calls));
    expect(logged).not.toContain(KEY);
  });

  it.each([
    ['an audio URL', { id: 'tr-1', data: { audio_url: 'https://a/1.mp3' }, base_resp: OK },
      { taskId: 'tr-1', status: 'completed', resultUrl: 'https://a/1.mp3', progress: 100 }],
    ['an output audio URL', { task_id: 'tk-1', output: { audio_url: 'https://a/2.mp3' } },
      { taskId: 'tk-1', status: 'completed', resultUrl: 'https://a/2.mp3', progress: 100 }],
    ['only a task id', { task_id: 'tk-2', base_resp: OK }, { taskId: 'tk-2', status: 'pending' }],
    ['nothing at all', { base_resp: OK }, { taskId: '', status: 'pending' }],
    ['a business error, even beside audio', { id: 'x', data: { audio_url: 'https://a' }, base_resp: { status_code: 1004, status_msg: 'login fail' } },
      { taskId: 'x', status: 'failed', error: 'API 错误: login fail (代码: 1004)' }],
    ['a business error without a text', { base_resp: { status_code: 2013, status_msg: '' } },
      { taskId: '', status: 'failed', error: 'API 错误: 未知错误 (代码: 2013)' }],
  ])('answers %s', async (_name, reply, expected) => {
    stubFetch(answer(200, reply));
    expect(await client().generateAudio({ text: 'hi' })).toEqual(expected);
  });

  it('a completed answer without an id gets one of its own', async () => {
    stubFetch(answer(200, { data: { audio_url: 'https://a/1.mp3' }, base_resp: OK }));
    expect((await client().generateAudio({ text: 'hi' })).taskId).toMatch(/^task-\d+$/);
  });

  it.each([
    ['wav', 'audio/wav', [0x01, 0xff, 0x10]],
    ['mp3', 'audio/mpeg', [0x01, 0xff, 0x10]],
    ['flac', 'audio/flac', [0x01, 0xff, 0x10]],
  ])('hex audio in %s becomes an object URL of type %s', async (format, type, bytes) => {
    stubFetch(answer(200, { id: 'tr', data: { audio: '01ff10' }, extra_info: { audio_format: format }, base_resp: OK }));
    expect(await client().generateAudio({ text: 'hi' })).toMatchObject({ status: 'completed', resultUrl: 'blob:fake/1' });
    expect(blobs[0].type).toBe(type);
    expect([...(await bytesOf(blobs[0]))]).toEqual(bytes);
  });

  it('hex PCM is given a WAV header at the rate the service reports, so it plays', async () => {
    stubFetch(answer(200, { data: { audio: '0100ff7f' }, extra_info: { audio_format: 'pcm', audio_sample_rate: 16000 }, base_resp: OK }));
    await client().generateAudio({ text: 'hi', audio_setting: { audio_type: 'pcm', sample_rate: 24000 } });
    expect(blobs[0].type).toBe('audio/wav');
    const wav = await bytesOf(blobs[0]);
    const view = new DataView(wav.buffer);
    expect(new TextDecoder().decode(wav.subarray(0, 4))).toBe('RIFF');
    expect(view.getUint32(24, true)).toBe(16000);
    expect(view.getUint16(22, true)).toBe(1);
    expect(view.getUint32(40, true)).toBe(4);
    expect([...wav.subarray(44)]).toEqual([0x01, 0x00, 0xff, 0x7f]);
  });

  it('hex decoding: a pair that is not hex gives 0, an odd last digit is dropped', () => {
    client().convertHexToAudioUrl('0aZZ1', 'mp3');
    return bytesOf(blobs[0]).then((bytes) => expect([...bytes]).toEqual([0x0a, 0]));
  });

  it('an audio file id is read for its address', async () => {
    const fetch = stubFetch(
      answer(200, { audio_file_id: 'af-1', base_resp: OK }),
      answer(200, { data: { audio_url: 'https://a/file.mp3' }, base_resp: OK }),
    );
    expect(await client().generateAudio({ text: 'hi' })).toMatchObject({ status: 'completed', resultUrl: 'https://a/file.mp3' });
    expect((fetch.mock.calls[1] as any[])[0]).toBe(`${BASE}/v1/audio_files/af-1`);
  });

  it.each([
    ['the read fails', answer(404, { base_resp: { status_code: 1026, status_msg: 'file not found' } })],
    ['the read has no address', answer(200, { base_resp: OK })],
  ])('an audio file whose %s is a failure, not a file id posing as audio', async (_name, read) => {
    stubFetch(answer(200, { audio_file_id: 'af-1', base_resp: OK }), read);
    expect(await client().generateAudio({ text: 'hi' })).toEqual({ taskId: '', status: 'failed', error: '获取音频文件失败' });
  });

  it.each([
    ['a 401 with an empty body', answer(401, ''), /^HTTP 401: /],
    ['a 500 with plain text', answer(500, 'x'.repeat(600)), /^x{500}$/],
    ['a 400 with a status message', answer(400, { base_resp: { status_msg: 'bad voice' } }), /^bad voice$/],
    ['a 403 with an error message', answer(403, { error: { message: 'denied' } }), /^denied$/],
    ['a network failure', new TypeError('Load failed'), /^Load failed$/],
    ['a 2xx answer that is not JSON', answer(200, 'oops'), /JSON/],
  ])('%s fails with its text', async (_name, reply, pattern) => {
    stubFetch(reply);
    const result = await client().generateAudio({ text: 'hi' });
    expect(result.status).toBe('failed');
    expect(result.taskId).toBe('');
    expect(result.error).toMatch(pattern);
  });
});

describe('audio files and tasks', () => {
  it('getAudioUrl answers the file id when no address can be read', async () => {
    stubFetch(new TypeError('Load failed'));
    expect(await client().getAudioUrl('af-9')).toBe('af-9');
  });

  it.each([
    ['completed with audio', { task_status: 'Success', data: { audio_url: 'https://a/t.mp3' } }, { status: 'completed', progress: 100, output: { audioUrl: 'https://a/t.mp3' } }],
    ['completed without audio', { task_status: 'completed' }, { status: 'pending', progress: 0, message: '等待处理...' }],
    ['failed', { task_status: 'failed', base_resp: { status_code: 1000, status_msg: 'synthesis failed' } }, { status: 'failed', progress: 0, error: 'synthesis failed' }],
    ['failed without a reason', { task_status: 'error' }, { status: 'failed', progress: 0, error: '任务失败' }],
    ['running', { task_status: 'Running' }, { status: 'processing', progress: 50, message: '正在处理中...' }],
    ['no word', {}, { status: 'pending', progress: 0, message: '等待处理...' }],
  ])('a task %s', async (_name, reply, expected) => {
    stubFetch(answer(200, reply));
    expect(await client().getTaskStatus('tk')).toEqual(expected);
  });

  it('a failed task read', async () => {
    stubFetch(answer(500, ''));
    expect(await client().getTaskStatus('tk')).toMatchObject({ status: 'failed', progress: 0, error: expect.stringMatching(/^HTTP 500/) });
  });
});

it('WAV wrapping writes a 44-byte header for stereo too', () => {
  const wav = wrapPcmAsWav(new Uint8Array(8), { sampleRate: 44100, channels: 2 });
  const view = new DataView(wav.buffer);
  expect(wav.length).toBe(52);
  expect(view.getUint32(28, true)).toBe(44100 * 4);
  expect(view.getUint16(32, true)).toBe(4);
});
