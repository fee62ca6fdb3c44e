/** Leonardo takes 32-1536 px a side in multiples of 8; these keep each ratio within that. */
const sizes: Readonly<Record<string, { width: number; height: number }>> = {
  '1:1': { width: 1024, height: 1024 },
  '16:9': { width: 1472, height: 832 },
  '9:16': { width: 832, height: 1472 },
  '4:3': { width: 1152, height: 864 },
  '3:4': { width: 864, height: 1152 },
};

export function leonardoImageSize(ratio?: string): { width: number; height: number } {
  return ratio && Object.hasOwn(sizes, ratio) ? sizes[ratio] : sizes['1:1'];
}
