// The reference pictures of the two reference modes: one upload field, or six slots.
import { useEffect, useRef, useState } from 'react';
import { ImageUpload, readImageFile, UPLOAD_FAILED } from './ImageUpload';
import { keepReferencePicture, PICTURE_MISSING, REFERENCE_PICTURE_MAX_MB, usePictureView } from './referencePictureSource';
import { addReferencePicture, maxPicturesOf, removeReferencePicture, type ReferencePicture } from './seedreamSettings';
import { errorText } from '../../../base/plainObject';

/** A picture as its slot shows it: the picture, a blank while it loads, or a word that it is missing. */
function PictureInSlot({ picture, alt, className }: { picture: ReferencePicture; alt: string; className: string }) {
  const view = usePictureView(picture);
  if (view.state === 'shown') return <img src={view.url} alt={alt} className={className} />;
  if (view.state === 'loading') return <div aria-busy className="h-full min-h-10 w-full" />;
  return (
    <div role="img" aria-label={alt} data-testid="reference-missing" className="flex h-full min-h-10 w-full items-center justify-center text-[10px] text-red-300">
      {PICTURE_MISSING}
    </div>
  );
}

export function ReferencePictures({ nodeId, mode, pictures }: { nodeId: string; mode: string; pictures: ReferencePicture[] }) {
  const single = mode === 'single_image_to_image';
  return (
    <div className="flex flex-col gap-1" data-testid="seedream-references">
      <div className="text-[#A1A1AA]">
        参考图像 {single ? '(1张)' : `(${pictures.length}/6)`}
      </div>
      {single ? <SinglePicture nodeId={nodeId} picture={pictures[0]} /> : <PictureSlots nodeId={nodeId} mode={mode} pictures={pictures} />}
    </div>
  );
}

function SinglePicture({ nodeId, picture }: { nodeId: string; picture: ReferencePicture | undefined }) {
  if (picture) {
    return (
      <div className="relative overflow-hidden rounded-lg border border-white/10">
        <PictureInSlot picture={picture} alt="参考1" className="max-h-40 w-full object-contain" />
        <button type="button" title="移除图片" onClick={() => removeReferencePicture(nodeId, 0)} className="nodrag absolute right-1 top-1 rounded bg-black/60 px-1.5 text-white">
          ×
        </button>
      </div>
    );
  }
  return (
    <ImageUpload
      value=""
      placeholder="上传参考图像"
      maxSize={REFERENCE_PICTURE_MAX_MB}
      read={keepReferencePicture}
      onChange={(pictureKey) => {
        if (pictureKey) addReferencePicture(nodeId, { pictureKey });
      }}
    />
  );
}

function PictureSlots({ nodeId, mode, pictures }: { nodeId: string; mode: string; pictures: ReferencePicture[] }) {
  const input = useRef<HTMLInputElement>(null);
  const [error, setError] = useState('');
  useEffect(() => {
    if (!error) return;
    const timer = setTimeout(() => setError(''), 3000);
    return () => clearTimeout(timer);
  }, [error]);

  const chosen = async (file: File | undefined) => {
    if (!file) return;
    try {
      addReferencePicture(nodeId, { pictureKey: await readImageFile(file, REFERENCE_PICTURE_MAX_MB, keepReferencePicture) });
    } catch (failure) {
      setError(errorText(failure, UPLOAD_FAILED));
    }
  };
  const slots = Array.from({ length: maxPicturesOf(mode) }, (_, index) => pictures[index]);
  return (
    <>
      <div className="grid grid-cols-3 gap-1">
        {slots.map((picture, index) =>
          picture ? (
            <div key={picture.id + index} className="relative aspect-square overflow-hidden rounded border border-white/10">
              <PictureInSlot picture={picture} alt={`参考${index + 1}`} className="h-full w-full object-cover" />
              <button type="button" title="移除图片" onClick={() => removeReferencePicture(nodeId, index)} className="nodrag absolute right-0.5 top-0.5 rounded bg-black/60 px-1 text-white">
                ×
              </button>
            </div>
          ) : (
            <button
              key={`empty-${index}`}
              type="button"
              data-testid="reference-slot"
              onClick={() => input.current?.click()}
              className="nodrag flex aspect-square items-center justify-center rounded border border-dashed border-white/20 text-lg text-[#A1A1AA] hover:border-[#8B5CF6]"
            >
              +
            </button>
          ),
        )}
      </div>
      {error && (
        <div role="alert" className="text-red-400">
          {error}
        </div>
      )}
      <input
        ref={input}
        type="file"
        accept="image/*"
        className="hidden"
        data-testid="reference-slot-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          void chosen(file);
        }}
      />
    </>
  );
}
