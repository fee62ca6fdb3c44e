// The reference pictures of the two reference modes: one upload field, or six slots.
import { useEffect, useRef, useState } from 'react';
import { ImageUpload, readImageFile, UPLOAD_FAILED } from './ImageUpload';
import { hasRoomFor, REFERENCE_PICTURE_MAX_MB, REFERENCE_ROOM_EXCEEDED } from './referenceBudget';
import { addReferencePicture, maxPicturesOf, removeReferencePicture, type ReferencePicture } from './seedreamSettings';

const checkRoom = (dataUrl: string) => (hasRoomFor(dataUrl) ? null : REFERENCE_ROOM_EXCEEDED);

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
        <img src={picture.url} alt="参考1" className="max-h-40 w-full object-contain" />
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
      check={checkRoom}
      onChange={(url) => {
        if (url) addReferencePicture(nodeId, url);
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
      addReferencePicture(nodeId, await readImageFile(file, REFERENCE_PICTURE_MAX_MB, checkRoom));
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : UPLOAD_FAILED);
    }
  };
  const slots = Array.from({ length: maxPicturesOf(mode) }, (_, index) => pictures[index]);
  return (
    <>
      <div className="grid grid-cols-3 gap-1">
        {slots.map((picture, index) =>
          picture ? (
            <div key={picture.id + index} className="relative aspect-square overflow-hidden rounded border border-white/10">
              <img src={picture.url} alt={`参考${index + 1}`} className="h-full w-full object-cover" />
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
