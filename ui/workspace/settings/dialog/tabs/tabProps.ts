import type { AllSettings, CategoryName } from '../../defaultSettings';

export interface TabProps {
  settings: AllSettings;
  /** Replaces one category with its new record. */
  update: (category: CategoryName, record: Record<string, unknown>) => void;
  notify: (text: string) => void;
}
