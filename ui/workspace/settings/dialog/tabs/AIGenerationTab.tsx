import { asNumber, asText, NumberField, Row, Section, Select, Switch, TextField, type Choice } from '../../../widgets/controls';
import type { TabProps } from './tabProps';

const formatChoices: Choice<string>[] = [
  { label: 'PNG', value: 'png' },
  { label: 'JPEG', value: 'jpg' },
  { label: 'WebP', value: 'webp' },
];

const sizeFields: Array<{ key: string; label: string; step?: number }> = [
  { key: 'defaultWidth', label: '默认宽度' },
  { key: 'defaultHeight', label: '默认高度' },
  { key: 'defaultSteps', label: '默认步数' },
  { key: 'defaultCfg', label: '默认CFG', step: 0.5 },
];

export function AIGenerationTab({ settings, update }: TabProps) {
  const ai = settings.aiGeneration;
  const set = (key: string, value: unknown) => update('aiGeneration', { ...ai, [key]: value });
  return (
    <div>
      <Section title="默认模型">
        <label className="block space-y-1">
          <span className="text-sm text-[var(--text-secondary,#E5E5E5)]">默认Checkpoint</span>
          <TextField label="默认Checkpoint" value={asText(ai.defaultModel)} placeholder="输入模型名称" onChange={(v) => set('defaultModel', v)} />
        </label>
        <label className="block space-y-1">
          <span className="text-sm text-[var(--text-secondary,#E5E5E5)]">默认VAE</span>
          <TextField label="默认VAE" value={asText(ai.defaultVae)} placeholder="输入VAE名称" onChange={(v) => set('defaultVae', v)} />
        </label>
      </Section>
      <Section title="输出设置">
        <div className="grid grid-cols-2 gap-3">
          {sizeFields.map((field) => (
            <label key={field.key} className="block space-y-1">
              <span className="text-sm text-[var(--text-secondary,#E5E5E5)]">{field.label}</span>
              <NumberField label={field.label} step={field.step} value={asNumber(ai[field.key])} onChange={(v) => set(field.key, v)} />
            </label>
          ))}
        </div>
        <Row label="输出格式">
          <Select label="输出格式" value={asText(ai.outputFormat)} choices={formatChoices} onChange={(v) => set('outputFormat', v)} />
        </Row>
      </Section>
      <Section title="队列设置">
        <Row label="最大队列数量" hint="同时等待生成的最大任务数">
          <NumberField label="最大队列数量" value={asNumber(ai.maxQueueSize)} onChange={(v) => set('maxQueueSize', v)} />
        </Row>
        <Row label="生成完成时自动保存" hint="自动保存生成的图片到默认路径">
          <Switch label="生成完成时自动保存" checked={ai.autoSave === true} onChange={(v) => set('autoSave', v)} />
        </Row>
      </Section>
    </div>
  );
}
