import { Row, Section, Select, Switch, type Choice } from '../../../widgets/controls';
import type { TabProps } from './tabProps';

const qualityChoices: Choice<string>[] = [
  { label: '低性能模式', value: 'low' },
  { label: '平衡', value: 'medium' },
  { label: '高质量', value: 'high' },
  { label: '超高', value: 'ultra' },
];

const previewChoices: Choice<string>[] = [
  { label: '低', value: 'low' },
  { label: '中', value: 'medium' },
  { label: '高', value: 'high' },
];

const cacheChoices: Choice<number>[] = [
  { label: '512 MB', value: 512 },
  { label: '1 GB', value: 1024 },
  { label: '2 GB', value: 2048 },
  { label: '4 GB', value: 4096 },
  { label: '8 GB', value: 8192 },
];

export function PerformanceTab({ settings, update }: TabProps) {
  const perf = settings.performance;
  const set = (key: string, value: unknown) => update('performance', { ...perf, [key]: value });
  return (
    <div>
      <Section title="渲染性能">
        <Row label="渲染精度" hint="控制画布渲染质量">
          <Select label="渲染精度" value={String(perf.renderQuality)} choices={qualityChoices} onChange={(v) => set('renderQuality', v)} />
        </Row>
        <Row label="启用硬件加速" hint="使用GPU加速渲染">
          <Switch label="启用硬件加速" checked={perf.enableHardwareAcceleration === true} onChange={(v) => set('enableHardwareAcceleration', v)} />
        </Row>
        <Row label="节点预览质量" hint="节点缩略图渲染质量">
          <Select label="节点预览质量" value={String(perf.nodePreviewQuality)} choices={previewChoices} onChange={(v) => set('nodePreviewQuality', v)} />
        </Row>
      </Section>
      <Section title="缓存管理">
        <Row label="最大缓存大小" hint="图片和节点缓存限制">
          <Select label="最大缓存大小" value={Number(perf.maxCacheSize)} choices={cacheChoices} onChange={(v) => set('maxCacheSize', v)} />
        </Row>
        <Row label="自动清理缓存" hint="定期清理过期缓存">
          <Switch label="自动清理缓存" checked={perf.autoCleanCache === true} onChange={(v) => set('autoCleanCache', v)} />
        </Row>
      </Section>
    </div>
  );
}
