// One picture, chosen from the system file chooser: checked for type and size,
// then read as a data URL (or handed to the opener's own reader).
import { useEffect, useRef, useState } from 'react';
import { readFileAsDataURL } from '../../../storage/saveRoad';
import { errorText } from '../../../base/plainObject';

export const NOT_AN_IMAGE = '请上传图片文件';
export const UPLOAD_FAILED = '上传失败';
export const tooLarge = (maxSize: number) => `图片大小不能超过${maxSize}MB`;
const ERROR_SHOWN_MS = 3000;

/** The reason a file is refused, or null when it is an image within the size. */
export function checkImageFile(file: { type: string; size: number }, maxSize: number): string | null {
  if (!file.type.startsWith('image/')) return NOT_AN_IMAGE;
  if (file.size > maxSize * 1024 * 1024) return tooLarge(maxSize);
  return null;
}

export type PictureReader = (file: File) => Promise<string>;

/** Reads a checked picture with `read`; answers what it gives, or throws the refusal's text. */
export async function readImageFile(file: File, maxSize: number, read: PictureReader = readFileAsDataURL): Promise<string> {
  const refusal = checkImageFile(file, maxSize);
  if (refusal) throw new Error(refusal);
  try {
    return await read(file);
  } catch {
    throw new Error(UPLOAD_FAILED);
  }
}

export interface ImageUploadProps {
  value: string;
  onChange: (dataUrl: string) => void;
  maxSize?: number;
  accept?: string;
  placeholder?: string;
  /** Turns the checked file into the value handed to `onChange`; a data URL by default. */
  read?: PictureReader;
}

export function ImageUpload({ value, onChange, maxSize = 10, accept = 'image/*', placeholder = '点击或拖拽上传', read }: ImageUploadProps) {
  const input = useRef<HTMLInputElement>(null);
  const [error, setError] = useState('');

  useEffect(() => {
    if (!error) return;
    const timer = setTimeout(() => setError(''), ERROR_SHOWN_MS);
    return () => clearTimeout(timer);
  }, [error]);

  const chosen = async (file: File | undefined) => {
    if (!file) return;
    try {
      onChange(await readImageFile(file, maxSize, read));
      setError('');
    } catch (failure) {
      setError(errorText(failure, UPLOAD_FAILED));
    }
  };

  if (value) {
    return (
      <div className="group relative overflow-hidden rounded-lg border border-white/10" data-testid="image-upload">
        <img src={value} alt="Preview" className="max-h-40 w-full object-contain" />
        <button
          type="button"
          title="移除图片"
          onClick={() => onChange('')}
          className="nodrag absolute right-1 top-1 hidden rounded bg-black/60 px-1.5 text-white group-hover:block"
        >
          ×
        </button>
        <span className="absolute bottom-1 left-1 hidden rounded bg-green-600/80 px-1 text-[10px] text-white group-hover:block">已上传</span>
      </div>
    );
  }
  return (
    <div data-testid="image-upload">
      <button
        type="button"
        onClick={() => input.current?.click()}
        className="nodrag flex w-full flex-col items-center justify-center gap-1 rounded-lg border border-dashed border-white/20 py-4 text-[#A1A1AA] hover:border-[#8B5CF6]"
      >
        <span aria-hidden>⬆</span>
        <span>{placeholder}</span>
        {error && (
          <span role="alert" className="text-red-400">
            {error}
          </span>
        )}
      </button>
      <input
        ref={input}
        type="file"
        accept={accept}
        className="hidden"
        data-testid="image-upload-input"
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = '';
          void chosen(file);
        }}
      />
    </div>
  );
}
