type Size = { width: number; height: number };

// The image sizes Firefly's image model takes; a ratio it has no size for gets the nearest one.
const imageSizes: Readonly<Record<string, Size>> = {
  '1:1': { width: 2048, height: 2048 },
  '4:3': { width: 2304, height: 1792 },
  '3:4': { width: 1792, height: 2304 },
  '16:9': { width: 2688, height: 1536 },
  '9:16': { width: 1792, height: 2304 },
};

// The video sizes it takes, at 1080p.
const videoSizes: Readonly<Record<string, Size>> = {
  '16:9': { width: 1920, height: 1080 },
  '9:16': { width: 1080, height: 1920 },
  '1:1': { width: 1080, height: 1080 },
};

export function fireflyImageSize(ratio?: string): Size {
  return ratio && Object.hasOwn(imageSizes, ratio) ? imageSizes[ratio] : imageSizes['1:1'];
}

export function fireflyVideoSize(ratio?: string): Size {
  return ratio && Object.hasOwn(videoSizes, ratio) ? videoSizes[ratio] : videoSizes['16:9'];
}
