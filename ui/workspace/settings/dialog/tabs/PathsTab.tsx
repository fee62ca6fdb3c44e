import { FolderOpen } from 'lucide-react';
import { asText, Section, TextField } from '../../../widgets/controls';
import { FOLDER_PICKER_FAILED, pickFolder } from '../../../../base/nativeDialogs';
import type { TabProps } from './tabProps';

const pathRows = [
  { key: 'modelsPath', label: '模型路径' },
  { key: 'outputPath', label: '输出路径' },
  { key: 'cachePath', label: '缓存路径' },
  { key: 'workflowsPath', label: '工作流保存路径' },
] as const;

export function PathsTab({ settings, update, notify }: TabProps) {
  const paths = settings.paths;
  const set = (key: string, value: string) => update('paths', { ...paths, [key]: value });

  const browse = async (key: string) => {
    let folder: string | null;
    try {
      folder = await pickFolder();
    } catch {
      window.alert(FOLDER_PICKER_FAILED);
      return;
    }
    if (folder === null) return;
    set(key, folder);
    notify('路径已更新');
  };

  return (
    <Section title="路径配置">
      {pathRows.map((row) => (
        <div key={row.key} className="space-y-1">
          <span className="text-sm text-[var(--text-secondary,#E5E5E5)]">{row.label}</span>
          <span className="flex gap-2">
            <TextField mono label={row.label} value={asText(paths[row.key])} onChange={(v) => set(row.key, v)} />
            <button
              type="button"
              onClick={() => void browse(row.key)}
              className="flex shrink-0 items-center gap-1 rounded-md border border-[var(--border,#38383A)] px-3 text-sm text-[var(--text-primary,#fff)] hover:bg-white/5"
            >
              <FolderOpen size={14} />
              浏览
            </button>
          </span>
        </div>
      ))}
    </Section>
  );
}
