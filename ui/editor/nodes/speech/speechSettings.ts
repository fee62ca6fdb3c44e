// The speech node's parameters, voices and formats, and the edit of `params`.
import { useCanvasStore } from '../../../graph/canvasStore';
import { linksInto } from '../../../graph/nodeInputs';
import type { GraphEdge, GraphNode, NodeData } from '../../../base/graphTypes';
import { currentNodeData } from '../kit/nodeActions';
import { libraryDefaults } from '../kit/nodeStartingData';

export interface SpeechParams {
  modelProvider: string;
  modelId: string;
  text: string;
  voiceId: string;
  speed: number;
  pitch: number;
  volume: number;
  audioFormat: string;
  sampleRate: number;
  [field: string]: unknown;
}

export const defaultSpeechParams: Readonly<SpeechParams> = Object.freeze({ ...libraryDefaults.audioGen, text: '' });

export interface Voice {
  id: string;
  name: string;
  gender: 'male' | 'female';
  language: '中文' | '英文';
}

const voice = (id: string, name: string, language: Voice['language']): Voice => ({
  id,
  name,
  gender: id.startsWith('female-') ? 'female' : 'male',
  language,
});

export const voices: readonly Voice[] = [
  voice('female-tianmei', '甜妹', '中文'),
  voice('female-shaonv', '少女', '中文'),
  voice('female-yujie', '御姐', '中文'),
  voice('male-xiaohei', '小黑', '中文'),
  voice('male-xiaobai', '小白', '中文'),
  voice('male-xiaogang', '小刚', '中文'),
  voice('male-xiaoyang', '小阳', '中文'),
  voice('female-xiaoyuan', '小媛', '中文'),
  voice('male-john', 'John', '英文'),
  voice('male-davis', 'Davis', '英文'),
  voice('female-emma', 'Emma', '英文'),
  voice('female-bella', 'Bella', '英文'),
  voice('male-joshua', 'Joshua', '英文'),
  voice('female-amy', 'Amy', '英文'),
  voice('male-eric', 'Eric', '英文'),
  voice('female-annie', 'Annie', '英文'),
];

export const voiceLabel = (entry: Voice) => `${entry.name} (${entry.language}) - ${entry.gender === 'male' ? '男' : '女'}`;

export const audioFormats: ReadonlyArray<[string, string]> = [
  ['mp3', 'MP3'],
  ['wav', 'WAV'],
  ['pcm', 'PCM'],
];

export const ENGLISH_SAMPLE = 'Hello, this is a preview of my voice. I can speak both English and Chinese.';
export const CHINESE_SAMPLE = '你好，这是一段试听语音。我可以用中文和英文两种语言说话。';

export function sampleTextFor(voiceId: string): string {
  return voices.find((entry) => entry.id === voiceId)?.language === '英文' ? ENGLISH_SAMPLE : CHINESE_SAMPLE;
}

export function speechParamsOf(data: NodeData | undefined): SpeechParams {
  const stored = data?.params && typeof data.params === 'object' && !Array.isArray(data.params) ? data.params : {};
  return { ...defaultSpeechParams, ...stored } as SpeechParams;
}

/** Stores the effective parameters with the change, read from the store at the time of the edit. */
export function writeSpeechParams(nodeId: string, change: Partial<SpeechParams>): void {
  const data = currentNodeData(nodeId);
  if (!data) return;
  useCanvasStore.getState().updateNodeData(nodeId, { params: { ...speechParamsOf(data), ...change } });
}

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

/** The text of the first link into `text` (or `prompt`): its source's text, else prompt, else content. */
export function linkedTextOf(nodeId: string, nodes: readonly GraphNode[], edges: readonly GraphEdge[]): string {
  const link = linksInto(nodeId, nodes, edges).find(({ edge }) => edge.targetHandle === 'text' || edge.targetHandle === 'prompt');
  const data = link?.source?.data;
  if (!data) return '';
  const found = [data.text, data.prompt, data.content].find(present);
  return found === undefined ? '' : String(found);
}
