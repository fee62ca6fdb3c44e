// Recraft V3's image sizes by aspect ratio, from https://www.recraft.ai/docs/api-reference/appendix (read 2026-12-18).
const sizes: Readonly<Record<string, string>> = {
  '1:1': '1024x1024',
  '2:1': '2048x1024',
  '1:2': '1024x2048',
  '3:2': '1536x1024',
  '2:3': '1024x1536',
  '4:3': '1365x1024',
  '3:4': '1024x1365',
  '5:4': '1280x1024',
  '4:5': '1024x1280',
  '6:10': '1024x1707',
  '14:10': '1434x1024',
  '10:14': '1024x1434',
  '16:9': '1820x1024',
  '9:16': '1024x1820',
};

/** The Recraft V3 size for a node's ratio; 1024x1024 for one the model does not make. */
export function toRecraftSize(ratio?: string): string {
  return ratio && Object.hasOwn(sizes, ratio) ? sizes[ratio] : '1024x1024';
}

export const RECRAFT_V3_SIZES: readonly string[] = Object.values(sizes);
