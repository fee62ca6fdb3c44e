import { invoke } from './bridge';

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

/** Native message box; resolves when it is closed. */
export function message(text: string, options: MessageOptions = {}): Promise<void> {
  return invoke<void>('plugin:dialog|message', { message: text, ...options });
}

/** Native yes/no box; resolves with true for yes. */
export function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke<boolean>('plugin:dialog|confirm', { message: text, ...options });
}

export interface OpenOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
}

/** Native file or folder chooser; resolves with the chosen path(s) or null when cancelled. */
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { ...options });
}

export interface SaveOptions {
  title?: string;
  defaultPath?: string;
}

export function save(options: SaveOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { ...options });
}
