/** The sizes the gpt-image models make: square, landscape and portrait. */
export function toGptImageSize(ratio?: string): string {
  if (!ratio || !/^\d+:\d+$/.test(ratio)) return '1024x1024';
  const [width, height] = ratio.split(':').map(Number);
  if (width > height) return '1536x1024';
  if (width < height) return '1024x1536';
  return '1024x1024';
}
