// MiniMax text to speech, sent from the page with a bearer key. One client per action.
import { Logger } from '../../../base/logger';
import { generationClock } from '../generationClock';
import { errorMessage, type GenerationResult } from '../generationTypes';
import { MINIMAX_SPEECH_API_BASE, serviceBase } from '../../catalogs/serviceBases';
import { audioMimeType, hexToBytes, type PcmLayout, wrapPcmAsWav } from './hexAudio';
import { buildSpeechBody, type SpeechRequest, type SpeechTaskState } from './speechTypes';

export const AUDIO_CONVERSION_FAILED = '音频数据转换失败';
export const AUDIO_FILE_UNREADABLE = '获取音频文件失败';
/** Speech has no time limit of its own; this keeps a dead connection from holding an action forever. */
export const SPEECH_REQUEST_TIMEOUT_MS = 120_000;

export interface SpeechRequestOptions {
  method?: string;
  body?: unknown;
  headers?: Record<string, string>;
}

type Json = Record<string, any>;

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';

function failureMessage(status: number, statusText: string, text: string): string {
  let message = `HTTP ${status}: ${statusText}`;
  let body: Json | undefined;
  try {
    body = JSON.parse(text);
  } catch {
    body = undefined;
  }
  if (body && typeof body === 'object') {
    const found = [body.base_resp?.status_msg, body.error?.message, body.message].find((item) => item !== undefined && item !== null);
    if (found !== undefined) message = String(found);
  } else if (text !== '') {
    message = text.slice(0, 500);
  }
  return message;
}

const answerId = (answer: Json): string => [answer?.id, answer?.task_id].find(isText) ?? '';

export class MiniMaxTTSAdapter {
  readonly apiKey: string;
  readonly baseUrl: string;

  constructor(apiKey: string, baseUrl?: string) {
    this.apiKey = apiKey;
    this.baseUrl = baseUrl || serviceBase('minimaxSpeech', MINIMAX_SPEECH_API_BASE);
  }

  async request(path: string, options: SpeechRequestOptions = {}): Promise<any> {
    const url = `${this.baseUrl}${path}`;
    const method = options.method ?? 'GET';
    const controller = new AbortController();
    const timer = generationClock.setTimer(() => controller.abort(), SPEECH_REQUEST_TIMEOUT_MS);
    try {
      Logger.info(`[MiniMaxTTSAdapter] 请求: ${method} ${url}`);
      const init: RequestInit = {
        method,
        signal: controller.signal,
        headers: { Authorization: `Bearer ${this.apiKey}`, 'Content-Type': 'application/json', ...options.headers },
      };
      if (options.body !== undefined) init.body = typeof options.body === 'string' ? options.body : JSON.stringify(options.body);
      const response = await fetch(url, init);
      const text = await response.text();
      Logger.info(`[MiniMaxTTSAdapter] 响应状态: ${response.status}`);
      if (response.status < 200 || response.status > 299) {
        const message = failureMessage(response.status, response.statusText, text);
        Logger.error('[MiniMaxTTSAdapter] API 错误:', message);
        throw new Error(message);
      }
      return JSON.parse(text);
    } catch (caught) {
      const error = controller.signal.aborted ? new Error(`请求超时 (${SPEECH_REQUEST_TIMEOUT_MS}ms)`) : caught;
      Logger.error('[MiniMaxTTSAdapter] 请求失败:', errorMessage(error));
      throw error;
    } finally {
      generationClock.clearTimer(timer);
    }
  }

  async generateAudio(request: SpeechRequest): Promise<GenerationResult> {
    try {
      const body = buildSpeechBody(request);
      const answer: Json = await this.request('/v1/t2a_v2', { method: 'POST', body });
      const business = answer?.base_resp;
      if (business && business.status_code !== 0) {
        return {
          taskId: answerId(answer),
          status: 'failed',
          error: `API 错误: ${business.status_msg || '未知错误'} (代码: ${business.status_code})`,
        };
      }
      const pcm: PcmLayout = {
        sampleRate: Number(answer?.extra_info?.audio_sample_rate) || body.audio_setting.sample_rate,
        channels: Number(answer?.extra_info?.audio_channel) || 1,
      };
      const found = await this.findAudioUrl(answer, pcm);
      if (found === 'unreadable') return { taskId: answerId(answer), status: 'failed', error: AUDIO_FILE_UNREADABLE };
      if (found) return { taskId: answerId(answer) || `task-${Date.now()}`, status: 'completed', resultUrl: found, progress: 100 };
      if (!answerId(answer)) Logger.warn('[MiniMaxTTSAdapter.generateAudio] 响应中没有音频数据:', answer);
      return { taskId: answerId(answer), status: 'pending' };
    } catch (error) {
      return { taskId: '', status: 'failed', error: errorMessage(error) || 'MiniMax TTS 生成失败' };
    }
  }

  /**
   * The audio of an answer in whichever form the service chose. An audio file whose
   * address cannot be read is "unreadable": its id is no audio anyone can play.
   */
  private async findAudioUrl(answer: Json, pcm: PcmLayout): Promise<string | 'unreadable' | null> {
    if (isText(answer?.data?.audio_url)) return answer.data.audio_url;
    if (isText(answer?.data?.audio)) {
      return this.convertHexToAudioUrl(answer.data.audio, answer?.extra_info?.audio_format || 'mp3', pcm);
    }
    if (isText(answer?.audio_file_id)) return (await this.readAudioFileUrl(answer.audio_file_id)) ?? 'unreadable';
    if (isText(answer?.output?.audio_url)) return answer.output.audio_url;
    return null;
  }

  convertHexToAudioUrl(hex: string, format = 'mp3', pcm?: PcmLayout): string {
    try {
      let bytes = hexToBytes(hex);
      let type = audioMimeType(format);
      if (format === 'pcm') {
        bytes = wrapPcmAsWav(bytes, pcm ?? { sampleRate: 32000, channels: 1 });
        type = 'audio/wav';
      }
      const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
      Logger.info(`[MiniMaxTTSAdapter.convertHexToAudioUrl] 音频转换成功，格式: ${format} 大小: ${bytes.length}`);
      return url;
    } catch (error) {
      Logger.error('[MiniMaxTTSAdapter.convertHexToAudioUrl] 转换失败:', errorMessage(error));
      throw new Error(AUDIO_CONVERSION_FAILED, { cause: error });
    }
  }

  private async readAudioFileUrl(fileId: string): Promise<string | null> {
    try {
      const answer: Json = await this.request(`/v1/audio_files/${encodeURIComponent(fileId)}`);
      const url = [answer?.data?.audio_url, answer?.output?.audio_url].find(isText);
      if (!url) Logger.warn('[MiniMaxTTSAdapter.getAudioUrl] 无法获取音频 URL，使用原始 ID');
      return url ?? null;
    } catch (error) {
      Logger.warn('[MiniMaxTTSAdapter.getAudioUrl] 获取音频 URL 失败，使用原始 ID:', errorMessage(error));
      return null;
    }
  }

  /** The address of a stored audio file, or the id itself when none can be read. */
  async getAudioUrl(fileId: string): Promise<string> {
    return (await this.readAudioFileUrl(fileId)) ?? fileId;
  }

  async getTaskStatus(taskId: string): Promise<SpeechTaskState> {
    try {
      const answer: Json = await this.request(`/v1/tasks/${encodeURIComponent(taskId)}`);
      const word = typeof answer?.task_status === 'string' ? answer.task_status.toLowerCase() : 'pending';
      if (word === 'completed' || word === 'success') {
        const found = await this.findAudioUrl(answer, { sampleRate: 32000, channels: 1 });
        if (found && found !== 'unreadable') return { status: 'completed', progress: 100, output: { audioUrl: found } };
      } else if (word === 'failed' || word === 'error') {
        return { status: 'failed', progress: 0, error: answer?.base_resp?.status_msg || '任务失败' };
      } else if (word === 'processing' || word === 'running') {
        return { status: 'processing', progress: 50, message: '正在处理中...' };
      }
      return { status: 'pending', progress: 0, message: '等待处理...' };
    } catch (error) {
      return { status: 'failed', progress: 0, error: errorMessage(error) || '获取状态失败' };
    }
  }
}
