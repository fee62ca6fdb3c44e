import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

/** Joins conditional class values; a later utility class wins over an earlier one of the same property. */
export function mergeClassNames(...values: ClassValue[]): string {
  return twMerge(clsx(values));
}
