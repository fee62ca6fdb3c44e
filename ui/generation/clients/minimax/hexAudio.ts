const audioMimeTypes: Readonly<Record<string, string>> = {
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  pcm: 'audio/pcm',
  flac: 'audio/flac',
};

export function audioMimeType(format: string): string {
  return Object.hasOwn(audioMimeTypes, format) ? audioMimeTypes[format] : 'audio/mpeg';
}

/** Two hexadecimal digits per byte; a pair that is not hexadecimal gives 0, an odd last digit is dropped. */
export function hexToBytes(hex: string): Uint8Array {
  const bytes = new Uint8Array(Math.floor(hex.length / 2));
  for (let i = 0; i < bytes.length; i += 1) {
    const pair = hex.slice(2 * i, 2 * i + 2);
    bytes[i] = /^[0-9a-fA-F]{2}$/.test(pair) ? parseInt(pair, 16) : 0;
  }
  return bytes;
}

export interface PcmLayout {
  sampleRate: number;
  channels: number;
}

/**
 * Raw 16-bit little-endian PCM has no container a player can open, so it is given
 * a WAV header: the same samples, playable everywhere.
 */
export function wrapPcmAsWav(pcm: Uint8Array, { sampleRate, channels }: PcmLayout): Uint8Array {
  const bytesPerSample = 2;
  const wav = new Uint8Array(44 + pcm.length);
  const view = new DataView(wav.buffer);
  const ascii = (at: number, text: string) => [...text].forEach((char, i) => view.setUint8(at + i, char.charCodeAt(0)));
  ascii(0, 'RIFF');
  view.setUint32(4, 36 + pcm.length, true);
  ascii(8, 'WAVE');
  ascii(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, channels, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * channels * bytesPerSample, true);
  view.setUint16(32, channels * bytesPerSample, true);
  view.setUint16(34, 8 * bytesPerSample, true);
  ascii(36, 'data');
  view.setUint32(40, pcm.length, true);
  wav.set(pcm, 44);
  return wav;
}
