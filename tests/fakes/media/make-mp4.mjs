// Writes clip.mp4: a 64x64, 10-frame, 10 fps H.264 (Baseline) video in an MP4 file.
// The first frame is an IDR picture of raw (I_PCM) macroblocks, the rest are P frames
// that skip every macroblock, so no encoder is needed. Run: node make-mp4.mjs
import { writeFileSync } from 'node:fs';

const WIDTH = 64;
const HEIGHT = 64;
const FRAMES = 10;
const MBS = (WIDTH / 16) * (HEIGHT / 16);

class Bits {
  constructor() { this.bytes = []; this.current = 0; this.count = 0; }
  bit(b) {
    this.current = (this.current << 1) | (b & 1);
    if (++this.count === 8) { this.bytes.push(this.current); this.current = 0; this.count = 0; }
  }
  u(n, value) { for (let i = n - 1; i >= 0; i--) this.bit((value >> i) & 1); }
  ue(value) {
    const v = value + 1;
    const length = 32 - Math.clz32(v);
    this.u(length - 1, 0);
    this.u(length, v);
  }
  se(value) { this.ue(value <= 0 ? -2 * value : 2 * value - 1); }
  align() { while (this.count !== 0) this.bit(0); }
  trailing() { this.bit(1); this.align(); }
  raw(byte) { this.bytes.push(byte); }
}

// Inserts emulation-prevention bytes and prefixes the NAL header.
function nal(header, rbsp) {
  const out = [header];
  let zeros = 0;
  for (const byte of rbsp) {
    if (zeros >= 2 && byte <= 3) { out.push(3); zeros = 0; }
    out.push(byte);
    zeros = byte === 0 ? zeros + 1 : 0;
  }
  return Buffer.from(out);
}

function sps() {
  const b = new Bits();
  b.u(8, 66); b.u(8, 0xc0); b.u(8, 10);
  b.ue(0); // seq_parameter_set_id
  b.ue(0); // log2_max_frame_num_minus4
  b.ue(2); // pic_order_cnt_type
  b.ue(1); // max_num_ref_frames
  b.u(1, 0); // gaps_in_frame_num_value_allowed_flag
  b.ue(WIDTH / 16 - 1);
  b.ue(HEIGHT / 16 - 1);
  b.u(1, 1); // frame_mbs_only_flag
  b.u(1, 1); // direct_8x8_inference_flag
  b.u(1, 0); // frame_cropping_flag
  b.u(1, 0); // vui_parameters_present_flag
  b.trailing();
  return nal(0x67, b.bytes);
}

function pps() {
  const b = new Bits();
  b.ue(0); b.ue(0);
  b.u(1, 0); // entropy_coding_mode_flag: CAVLC
  b.u(1, 0);
  b.ue(0); // num_slice_groups_minus1
  b.ue(0); b.ue(0);
  b.u(1, 0); b.u(2, 0);
  b.se(0); b.se(0); b.se(0);
  b.u(1, 0); b.u(1, 0); b.u(1, 0);
  b.trailing();
  return nal(0x68, b.bytes);
}

function idrSlice() {
  const b = new Bits();
  b.ue(0); // first_mb_in_slice
  b.ue(7); // slice_type: I
  b.ue(0); // pic_parameter_set_id
  b.u(4, 0); // frame_num
  b.ue(0); // idr_pic_id
  b.u(1, 0); b.u(1, 0); // dec_ref_pic_marking
  b.se(0); // slice_qp_delta
  for (let mb = 0; mb < MBS; mb++) {
    const mbX = mb % (WIDTH / 16);
    const mbY = Math.floor(mb / (WIDTH / 16));
    b.ue(25); // I_PCM
    b.align();
    for (let y = 0; y < 16; y++) {
      for (let x = 0; x < 16; x++) b.raw(16 + Math.round(((mbX * 16 + x) * 200) / WIDTH));
    }
    for (let i = 0; i < 64; i++) b.raw(64 + mbY * 40); // Cb
    for (let i = 0; i < 64; i++) b.raw(200 - mbX * 30); // Cr
  }
  b.trailing();
  return nal(0x65, b.bytes);
}

function skipSlice(frameNum) {
  const b = new Bits();
  b.ue(0);
  b.ue(5); // slice_type: P
  b.ue(0);
  b.u(4, frameNum);
  b.u(1, 0); // num_ref_idx_active_override_flag
  b.u(1, 0); // ref_pic_list_modification_flag_l0
  b.u(1, 0); // adaptive_ref_pic_marking_mode_flag
  b.se(0);
  b.ue(MBS); // mb_skip_run: every macroblock
  b.trailing();
  return nal(0x41, b.bytes);
}

const u8 = (v) => Buffer.from([v & 0xff]);
const u16 = (v) => { const b = Buffer.alloc(2); b.writeUInt16BE(v); return b; };
const u32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32BE(v >>> 0); return b; };
const box = (type, ...parts) => {
  const body = Buffer.concat(parts);
  return Buffer.concat([u32(8 + body.length), Buffer.from(type, 'ascii'), body]);
};
const fullBox = (type, version, flags, ...parts) => box(type, u8(version), u8(flags >> 16), u16(flags & 0xffff), ...parts);
const matrix = Buffer.concat([0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000].map(u32));

const spsNal = sps();
const ppsNal = pps();
const samples = [idrSlice(), ...Array.from({ length: FRAMES - 1 }, (_, i) => skipSlice(i + 1))].map((slice) =>
  Buffer.concat([u32(slice.length), slice]));

function moov(chunkOffset) {
  const avcC = box('avcC', u8(1), u8(66), u8(0xc0), u8(10), u8(0xff), u8(0xe1), u16(spsNal.length), spsNal,
    u8(1), u16(ppsNal.length), ppsNal);
  const compressor = Buffer.alloc(32);
  const avc1 = box('avc1', Buffer.alloc(6), u16(1), Buffer.alloc(16), u16(WIDTH), u16(HEIGHT), u32(0x480000),
    u32(0x480000), u32(0), u16(1), compressor, u16(0x18), u16(0xffff), avcC);
  const stbl = box('stbl',
    fullBox('stsd', 0, 0, u32(1), avc1),
    fullBox('stts', 0, 0, u32(1), u32(FRAMES), u32(1)),
    fullBox('stss', 0, 0, u32(1), u32(1)),
    fullBox('stsc', 0, 0, u32(1), u32(1), u32(FRAMES), u32(1)),
    fullBox('stsz', 0, 0, u32(0), u32(FRAMES), ...samples.map((s) => u32(s.length))),
    fullBox('stco', 0, 0, u32(1), u32(chunkOffset)));
  const minf = box('minf', fullBox('vmhd', 0, 1, Buffer.alloc(8)),
    box('dinf', fullBox('dref', 0, 0, u32(1), fullBox('url ', 0, 1))), stbl);
  const mdia = box('mdia', fullBox('mdhd', 0, 0, u32(0), u32(0), u32(10), u32(FRAMES), u16(0x55c4), u16(0)),
    fullBox('hdlr', 0, 0, u32(0), Buffer.from('vide'), Buffer.alloc(12), Buffer.from('VideoHandler\0')), minf);
  const tkhd = fullBox('tkhd', 0, 3, u32(0), u32(0), u32(1), u32(0), u32(1000), Buffer.alloc(8), u16(0), u16(0),
    u16(0), u16(0), matrix, u32(WIDTH << 16), u32(HEIGHT << 16));
  const mvhd = fullBox('mvhd', 0, 0, u32(0), u32(0), u32(1000), u32(1000), u32(0x10000), u16(0x100), Buffer.alloc(10),
    matrix, Buffer.alloc(24), u32(2));
  return box('moov', mvhd, box('trak', tkhd, mdia));
}

const ftyp = box('ftyp', Buffer.from('isom'), u32(512), Buffer.from('isomiso2avc1mp41'));
const moovSize = moov(0).length;
const file = Buffer.concat([ftyp, moov(ftyp.length + moovSize + 8), box('mdat', ...samples)]);
writeFileSync(new URL('clip.mp4', import.meta.url), file);
console.log(`clip.mp4: ${file.length} bytes`);
