// Where a reference picture's bytes come from: the picture store under the
// node's key, or (graphs stored before pictures were kept apart) its data URL.
import { useEffect, useState } from 'react';
import { readFileAsDataURL } from '../../../storage/saveRoad';
import { readPicture, storePicture } from '../../../storage/pictureStore';
import type { ReferencePicture } from './seedreamSettings';

/** Largest reference picture, in megabytes. */
export const REFERENCE_PICTURE_MAX_MB = 10;
/** A slot whose picture is no longer kept. */
export const PICTURE_MISSING = '图片缺失';
export const missingForRun = (position: number) => `参考图${position}缺失，请移除后重新添加`;

/** Keeps a chosen picture; answers the key the node stores. */
export const keepReferencePicture = (file: Blob): Promise<string> => storePicture(file);

export type PictureView = { state: 'loading' } | { state: 'missing' } | { state: 'shown'; url: string };

/** What a slot shows for its picture; an object URL it makes is let go when the slot changes or goes. */
export function usePictureView(picture: ReferencePicture): PictureView {
  const { pictureKey, url } = picture;
  const [loaded, setLoaded] = useState<{ key: string; view: PictureView } | null>(null);
  useEffect(() => {
    if (!pictureKey) return;
    let objectUrl = '';
    let live = true;
    void readPicture(pictureKey).then((blob) => {
      if (!live) return;
      if (blob) objectUrl = URL.createObjectURL(blob);
      setLoaded({ key: pictureKey, view: blob ? { state: 'shown', url: objectUrl } : { state: 'missing' } });
    });
    return () => {
      live = false;
      if (objectUrl) URL.revokeObjectURL(objectUrl);
    };
  }, [pictureKey]);
  if (pictureKey) return loaded?.key === pictureKey ? loaded.view : { state: 'loading' };
  return url ? { state: 'shown', url } : { state: 'missing' };
}

/** The pictures as the service takes them (data URLs), in order; a missing one stops the run with its position. */
export async function referenceImagesForRun(pictures: readonly ReferencePicture[]): Promise<{ url: string }[]> {
  const images: { url: string }[] = [];
  for (const [index, picture] of pictures.entries()) {
    let url = picture.url ?? '';
    if (picture.pictureKey) {
      const blob = await readPicture(picture.pictureKey);
      url = blob ? await readFileAsDataURL(blob) : '';
    }
    if (!url) throw new Error(missingForRun(index + 1));
    images.push({ url });
  }
  return images;
}
