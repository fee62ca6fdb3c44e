import { useState, type ComponentType } from 'react';
import {
  Download,
  FileOutput,
  FolderOpen,
  Image,
  MessageSquare,
  Palette,
  Save,
  Settings,
  Sparkles,
  Trash2,
  Type,
  Upload,
  Video,
  type LucideProps,
} from 'lucide-react';
import { mergeClassNames } from '../base/classNames';
import { addNode } from '../editor/actions';
import { createToolNode, toolGroups, type GroupId, type ToolId } from './toolbarTools';

type Icon = ComponentType<LucideProps>;

const groupIcons: Record<GroupId, Icon> = { generation: Sparkles, input: Upload, output: Download };
const toolIcons: Record<ToolId, Icon> = {
  imageGen: Image,
  videoGen: Video,
  seedream: Palette,
  imageInput: Image,
  prompt: MessageSquare,
  textInput: Type,
  output: FileOutput,
};

export interface TopToolbarProps {
  onOpenFileManager: () => void;
  onOpenCacheClearPanel: () => void;
  onOpenSettings: (tab?: string) => void;
}

export function TopToolbar({ onOpenFileManager, onOpenCacheClearPanel, onOpenSettings }: TopToolbarProps) {
  const [openGroup, setOpenGroup] = useState<GroupId | null>(null);
  const addTool = (tool: ToolId) => {
    addNode(createToolNode(tool));
    setOpenGroup(null);
  };

  // A solid colour (the old translucent one blended over the canvas): the canvas
  // moves beneath the bar, and a backdrop blur would be redone on every frame.
  return (
    <header
      data-testid="top-toolbar"
      className="fixed inset-x-0 top-0 z-30 flex h-14 items-center gap-2 border-b border-white/10 bg-[#111113] px-4 shadow-sm"
    >
      <div className="flex items-center gap-2 border-r border-white/10 pr-4">
        <div className="flex h-9 w-9 items-center justify-center rounded-lg bg-gradient-to-br from-[#8B5CF6] to-[#00E5FF]">
          <Sparkles className="h-5 w-5 text-white" aria-hidden />
        </div>
        <span className="text-sm font-semibold tracking-wider text-[#FAFAFA]">Tessary</span>
      </div>

      {toolGroups.map((group) => {
        const GroupIcon = groupIcons[group.id];
        const isOpen = openGroup === group.id;
        return (
          <div key={group.id} className="relative">
            <button
              type="button"
              data-group={group.id}
              aria-expanded={isOpen}
              onClick={() => setOpenGroup(isOpen ? null : group.id)}
              className={mergeClassNames(
                'flex items-center gap-2 rounded-lg px-3 py-1.5 text-sm transition-colors',
                isOpen ? 'bg-[#00E5FF]/10 text-[#00E5FF]' : 'text-[#A1A1AA] hover:bg-white/5 hover:text-white',
              )}
            >
              <GroupIcon className="h-4 w-4" aria-hidden />
              {group.label}
            </button>
            {isOpen && (
              <div
                role="menu"
                className="absolute left-0 top-full mt-2 w-48 overflow-hidden rounded-xl border border-white/10 bg-[#1A1A1D]/95 shadow-glass-panel backdrop-blur"
              >
                <div className="flex h-10 items-center gap-2 px-3 text-sm text-white" style={{ backgroundColor: `${group.color}10` }}>
                  <GroupIcon className="h-4 w-4" style={{ color: group.color }} aria-hidden />
                  {group.label}
                </div>
                {group.tools.map((tool) => {
                  const ToolIcon = toolIcons[tool.id];
                  return (
                    <button
                      key={tool.id}
                      type="button"
                      role="menuitem"
                      data-tool={tool.id}
                      onClick={() => addTool(tool.id)}
                      className="flex h-10 w-full items-center gap-3 px-3 text-left text-sm text-[#E0E0E0] transition-colors hover:bg-white/5"
                    >
                      <span className="flex h-7 w-7 items-center justify-center rounded-md" style={{ backgroundColor: tool.color }}>
                        <ToolIcon className="h-4 w-4 text-white" aria-hidden />
                      </span>
                      {tool.label}
                    </button>
                  );
                })}
              </div>
            )}
          </div>
        );
      })}

      <div className="flex-1" />

      <ToolbarButton title="保存" icon={Save} />
      <ToolbarButton title="文件管理" icon={FolderOpen} onClick={onOpenFileManager} />
      <ToolbarButton title="清除缓存" icon={Trash2} onClick={onOpenCacheClearPanel} danger />
      <ToolbarButton title="设置" icon={Settings} onClick={() => onOpenSettings()} />
    </header>
  );
}

function ToolbarButton({ title, icon: ButtonIcon, onClick, danger }: { title: string; icon: Icon; onClick?: () => void; danger?: boolean }) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={onClick}
      className={mergeClassNames(
        'rounded-lg p-2 text-[#A1A1AA] transition-colors hover:bg-white/5 hover:text-white',
        danger && 'hover:text-red-500',
      )}
    >
      <ButtonIcon className="h-5 w-5" aria-hidden />
    </button>
  );
}
