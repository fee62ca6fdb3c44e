// The speech node's two actions: the voice sample and the generation. Each builds its own client.
import { MiniMaxTTSAdapter, resolveTtsApiKey, type SpeechRequest } from '../../../generation/clients/minimax/speech';
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import type { GenerationResult } from '../../../generation/clients/generationTypes';
import { emitNodeExecuted } from '../../../base/eventBus';
import { useCanvasStore } from '../../../graph/canvasStore';
import { currentNodeData } from '../kit/nodeActions';
import { sampleTextFor, type SpeechParams } from './speechSettings';
import { errorText } from '../../../base/plainObject';

export const NO_KEY = 'API Key 未配置';
export const NO_TEXT = '请输入要转换的文本';
export const PREVIEW_FAILED = '试听失败';
export const GENERATION_FAILED = '生成失败';

/** What an action ends with: an audio URL, an error text, or neither (the service only queued it). */
export type SpeechOutcome = { audioUrl: string } | { error: string } | Record<string, never>;

export type SpeechClientFactory = (apiKey: string) => Pick<MiniMaxTTSAdapter, 'generateAudio'>;
const defaultFactory: SpeechClientFactory = (key) => new MiniMaxTTSAdapter(key);

export function speechKey(): string | undefined {
  const userKey = useApiConfigStore.getState().getConfig('minimax')?.apiKey;
  return resolveTtsApiKey('minimax', userKey ?? '');
}

async function speak(request: SpeechRequest, failedText: string, logLine: string, makeClient: SpeechClientFactory): Promise<SpeechOutcome> {
  const key = speechKey();
  if (!key) return { error: NO_KEY };
  let answer: GenerationResult;
  try {
    answer = await makeClient(key).generateAudio(request);
  } catch (error) {
    console.error(logLine, error);
    return { error: errorText(error, failedText) };
  }
  if (answer.status === 'completed' && answer.resultUrl) return { audioUrl: answer.resultUrl };
  if (answer.status === 'failed') return { error: answer.error || failedText };
  return {};
}

/** A short sample of the chosen voice, at fixed settings whatever the sliders show. */
export function previewVoice(params: SpeechParams, makeClient = defaultFactory): Promise<SpeechOutcome> {
  return speak(
    {
      model: params.modelId,
      text: sampleTextFor(params.voiceId),
      voice_setting: { voice_id: params.voiceId, speed: 1, pitch: 1, volume: 50 },
      audio_setting: { audio_type: 'mp3', sample_rate: 32000 },
    },
    PREVIEW_FAILED,
    '[AudioGenNode] 试听失败:',
    makeClient,
  );
}

export async function generateSpeech(nodeId: string, params: SpeechParams, text: string, makeClient = defaultFactory): Promise<SpeechOutcome> {
  if (text.trim() === '') return { error: NO_TEXT };
  const outcome = await speak(
    {
      model: params.modelId,
      text,
      voice_setting: { voice_id: params.voiceId, speed: params.speed, pitch: params.pitch, volume: params.volume },
      audio_setting: { audio_type: params.audioFormat, sample_rate: params.sampleRate },
    },
    GENERATION_FAILED,
    '[AudioGenNode] 生成失败:',
    makeClient,
  );
  if ('audioUrl' in outcome && currentNodeData(nodeId)) {
    // Only the result fields: parameter edits made during the run stay.
    useCanvasStore.getState().updateNodeData(nodeId, { audioUrl: outcome.audioUrl, task: { resultUrl: outcome.audioUrl, status: 'completed' } });
    emitNodeExecuted(nodeId, { audioUrl: outcome.audioUrl });
  }
  return outcome;
}
