export interface SpeechRequest {
  model?: string;
  text: string;
  stream?: boolean;
  voice_setting?: { voice_id?: string; speed?: number; pitch?: number; volume?: number };
  audio_setting?: { audio_type?: string; sample_rate?: number };
}

export interface SpeechBody {
  text: string;
  stream: boolean;
  voice_setting: { voice_id: string; speed: number; pitch: number; volume: number };
  audio_setting: { audio_type: string; sample_rate: number };
  model: string;
}

export interface SpeechTaskState {
  status: 'completed' | 'failed' | 'processing' | 'pending';
  progress: number;
  output?: { audioUrl: string };
  error?: string;
  message?: string;
}

export const DEFAULT_SPEECH_MODEL = 'speech-02-hd';
export const DEFAULT_VOICE_ID = 'female-tianmei';
export const DEFAULT_SAMPLE_RATE = 32000;

const numberOr = (value: number | undefined, fallback: number) => (typeof value === 'number' && !Number.isNaN(value) ? value : fallback);

/** The body of a speech request; 0 is a real speed, pitch or volume, but not a sample rate. */
export function buildSpeechBody(request: SpeechRequest): SpeechBody {
  const voice = request.voice_setting ?? {};
  const audio = request.audio_setting ?? {};
  return {
    text: request.text,
    stream: request.stream ?? false,
    voice_setting: {
      voice_id: voice.voice_id || DEFAULT_VOICE_ID,
      speed: numberOr(voice.speed, 1),
      pitch: numberOr(voice.pitch, 1),
      volume: numberOr(voice.volume, 50),
    },
    audio_setting: { audio_type: audio.audio_type || 'mp3', sample_rate: audio.sample_rate || DEFAULT_SAMPLE_RATE },
    model: request.model || DEFAULT_SPEECH_MODEL,
  };
}
