// Small real media files the fakes hand out as generation results.
import { readFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const here = new URL('../media/', import.meta.url);

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// A 16x16 RGB gradient PNG.
export function makePng(size = 16) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  const rows = [];
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 3);
    for (let x = 0; x < size; x++) {
      row[1 + x * 3] = (x * 255) / (size - 1);
      row[2 + x * 3] = (y * 255) / (size - 1);
      row[3 + x * 3] = 128;
    }
    rows.push(row);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function load(name) {
  return readFileSync(new URL(name, here));
}

export const MEDIA = Object.freeze({
  'image.png': { type: 'image/png', bytes: makePng() },
  'clip.webm': { type: 'video/webm', bytes: load('clip.webm') },
  'clip.mp4': { type: 'video/mp4', bytes: load('clip.mp4') },
  'tone.mp3': { type: 'audio/mpeg', bytes: load('tone.mp3') },
  'tone.wav': { type: 'audio/wav', bytes: load('tone.wav') },
});
