// The dialog for saving, loading, deleting and exporting named workflows.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Download, FolderOpen, Save, Trash2, X } from 'lucide-react';
import { useCanvasStore } from '../../graph/canvasStore';
import { useWorkflowExecutionStore } from '../../generation/workflow/workflowExecutionStore';
import type { SavedWorkflowSummary } from '../../generation/workflow/workflowLibrary';
import { askConfirmation } from '../../base/nativeDialogs';
import { downloadText } from '../settings/dialog/settingsFile';
import { deleteQuestion, exportFileName, exportText, listDate } from './workflowExport';

export const SAVE_PAUSE_MS = 300;

const templates: ReadonlyArray<[string, string, string]> = [
  ['🎨', '文生图', '使用提示词生成图片'],
  ['🎬', '文生视频', '使用提示词生成视频'],
  ['➡️', '图生视频', '使用图片生成视频'],
  ['🔄', '首尾帧生成', '通过起始帧和结束帧生成'],
];

export interface WorkflowManagerModalProps {
  isOpen: boolean;
  onClose: () => void;
}

function exportGraph(): void {
  const { nodes, edges } = useCanvasStore.getState();
  downloadText(exportText(nodes, edges), exportFileName(), 'application/json');
}

function SavedTab({ onLoaded }: { onLoaded: () => void }) {
  const store = useWorkflowExecutionStore.getState;
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const [list, setList] = useState<SavedWorkflowSummary[]>(() => store().getSavedWorkflows());
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const refresh = useCallback(() => setList(store().getSavedWorkflows()), [store]);

  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const trimmed = name.trim();
  const save = () => {
    if (trimmed === '' || saving) return;
    setSaving(true);
    timer.current = setTimeout(() => {
      timer.current = null;
      // A save refused for lack of space has said so; the name stays for another try.
      if (store().saveWorkflow(trimmed)) setName('');
      setSaving(false);
      refresh();
    }, SAVE_PAUSE_MS);
  };

  const remove = async (entry: string) => {
    if (!(await askConfirmation(deleteQuestion(entry)))) return;
    store().deleteWorkflow(entry);
    refresh();
  };

  return (
    <div className="space-y-5">
      <section>
        <h3 className="mb-2 text-sm font-medium text-white">保存当前工作流</h3>
        <div className="flex gap-2">
          <input
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') save();
            }}
            placeholder="输入工作流名称..."
            className="flex-1 rounded-lg border border-white/10 bg-[#111114] px-3 py-2 text-sm text-white outline-none focus:border-[#007AFF]"
          />
          <button
            type="button"
            onClick={save}
            disabled={trimmed === '' || saving}
            className="flex items-center gap-1 rounded-lg bg-[#007AFF] px-3 py-2 text-sm text-white disabled:cursor-not-allowed disabled:opacity-40"
          >
            <Save className="h-4 w-4" />
            {saving ? '保存中...' : '保存'}
          </button>
          <button type="button" onClick={exportGraph} className="flex items-center gap-1 rounded-lg bg-white/10 px-3 py-2 text-sm text-white hover:bg-white/20">
            <Download className="h-4 w-4" />
            导出
          </button>
        </div>
      </section>
      <section>
        <h3 className="mb-2 text-sm font-medium text-white">工作流列表 ({list.length})</h3>
        {list.length === 0 ? (
          <div className="rounded-lg border border-dashed border-white/10 py-8 text-center">
            <FolderOpen className="mx-auto mb-2 h-8 w-8 text-white/30" />
            <p className="text-sm text-white/70">还没有保存的工作流</p>
            <p className="mt-1 text-xs text-white/40">保存您的第一个工作流开始使用</p>
          </div>
        ) : (
          <ul className="max-h-72 space-y-1 overflow-y-auto">
            {list.map((entry) => (
              <li key={entry.name} data-workflow={entry.name} className="group flex items-center rounded-lg bg-white/5 hover:bg-white/10">
                <button
                  type="button"
                  className="min-w-0 flex-1 px-3 py-2 text-left"
                  onClick={() => {
                    store().loadWorkflow(entry.name);
                    onLoaded();
                  }}
                >
                  <div className="truncate text-sm text-white">{entry.name}</div>
                  <div className="text-xs text-white/40">{listDate(entry.date)}</div>
                </button>
                <button
                  type="button"
                  aria-label={`删除 ${entry.name}`}
                  onClick={() => void remove(entry.name)}
                  className="mr-2 rounded p-1.5 text-white/50 opacity-0 hover:bg-red-500/20 hover:text-red-400 focus:opacity-100 group-hover:opacity-100"
                >
                  <Trash2 className="h-4 w-4" />
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

function TemplatesTab() {
  return (
    <div className="grid grid-cols-2 gap-3">
      {templates.map(([emoji, title, line]) => (
        <button key={title} type="button" className="rounded-lg border border-white/10 bg-white/5 p-4 text-left hover:bg-white/10">
          <div className="mb-2 text-2xl">{emoji}</div>
          <div className="text-sm font-medium text-white">{title}</div>
          <div className="mt-1 text-xs text-white/50">{line}</div>
        </button>
      ))}
    </div>
  );
}

export function WorkflowManagerModal({ isOpen, onClose }: WorkflowManagerModalProps) {
  const [tab, setTab] = useState<'saved' | 'templates'>('saved');
  if (!isOpen) return null;
  const tabClass = (active: boolean) =>
    `rounded-md px-3 py-1.5 text-sm ${active ? 'bg-white/10 text-white' : 'text-white/50 hover:text-white'}`;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50" data-testid="workflow-manager">
      <div role="dialog" aria-label="工作流管理" className="w-[560px] max-w-[90vw] rounded-2xl border border-white/10 bg-[#1C1C1E] p-6 shadow-glass-panel">
        <div className="mb-4 flex items-start justify-between">
          <div>
            <h2 className="text-lg font-semibold text-white">工作流管理</h2>
            <p className="text-xs text-white/50">保存、加载和管理您的工作流</p>
          </div>
          <button type="button" aria-label="关闭工作流管理" onClick={onClose} className="rounded p-1 text-white/60 hover:bg-white/10 hover:text-white">
            <X className="h-5 w-5" />
          </button>
        </div>
        <div role="tablist" className="mb-4 flex gap-1">
          <button type="button" role="tab" aria-selected={tab === 'saved'} className={tabClass(tab === 'saved')} onClick={() => setTab('saved')}>
            已保存的工作流
          </button>
          <button type="button" role="tab" aria-selected={tab === 'templates'} className={tabClass(tab === 'templates')} onClick={() => setTab('templates')}>
            模板
          </button>
        </div>
        {tab === 'saved' ? <SavedTab onLoaded={onClose} /> : <TemplatesTab />}
      </div>
    </div>
  );
}
