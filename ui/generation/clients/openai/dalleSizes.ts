const sizes: Readonly<Record<string, string>> = {
  '1:1': '1024x1024',
  '3:4': '768x1024',
  '4:3': '1024x768',
  '16:9': '1792x1024',
  '9:16': '1024x1792',
};

/** The 1024-based image sizes of the OpenAI and Recraft image APIs. */
export function toDalleSize(ratio?: string): string {
  return ratio && Object.hasOwn(sizes, ratio) ? sizes[ratio] : '1024x1024';
}
