import { User } from 'lucide-react';
import { asText, Row, Section, Switch, TextField } from '../../../widgets/controls';
import type { TabProps } from './tabProps';

export function AccountTab({ settings, update }: TabProps) {
  const comfy = settings.comfyui;
  const set = (key: string, value: unknown) => update('comfyui', { ...comfy, [key]: value });
  return (
    <div>
      <Section title="账户信息">
        <div className="flex items-center gap-4">
          <span className="flex h-14 w-14 items-center justify-center rounded-full bg-white/10 text-[var(--text-secondary,#E5E5E5)]">
            <User size={28} />
          </span>
          <div className="flex-1">
            <div className="text-sm font-medium text-[var(--text-primary,#fff)]">访客用户</div>
            <div className="text-xs text-[var(--text-tertiary,#B3B3B3)]">未登录</div>
          </div>
          <button type="button" className="rounded-md border border-[var(--border,#38383A)] px-3 py-1.5 text-sm text-[var(--text-primary,#fff)]">
            登录账户
          </button>
        </div>
      </Section>
      <Section title="ComfyUI连接">
        <label className="block space-y-1">
          <span className="text-sm text-[var(--text-secondary,#E5E5E5)]">服务器地址</span>
          <TextField mono label="服务器地址" value={asText(comfy.serverUrl)} onChange={(v) => set('serverUrl', v)} />
        </label>
        <Row label="自动连接">
          <Switch label="自动连接" checked={comfy.autoConnect === true} onChange={(v) => set('autoConnect', v)} />
        </Row>
      </Section>
    </div>
  );
}
