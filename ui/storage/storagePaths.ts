// The folders results are saved under.
import { platformRecord } from '../base/platform';

export interface StoragePaths {
  base: string;
  images: string;
  videos: string;
  documents: string;
  outputs: string;
}

/** The default storage base: the host's home-based folder, or a plain name outside the desktop shell. */
export function defaultStorageBase(): string {
  return platformRecord().defaultStorageBase || 'Kestrine/LumenweaveStudio';
}

export function buildStoragePaths(base: string): StoragePaths {
  const sep = platformRecord().sep || '/';
  return {
    base,
    images: `${base}${sep}Images`,
    videos: `${base}${sep}Videos`,
    documents: `${base}${sep}Documents`,
    outputs: `${base}${sep}Outputs`,
  };
}
