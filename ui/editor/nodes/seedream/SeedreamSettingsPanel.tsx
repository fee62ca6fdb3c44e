// "参数配置" and "算法参数" of the Seedream node.
import { ThemedSelect, type MenuChoice } from '../../../base/widgets/ThemedSelect';
import type { SeedreamConfig, SeedreamNodeParams } from './seedreamSettings';
import { randomSeed, seedreamRatios, seedreamSizes, writeConfig, writeSeedreamParams } from './seedreamSettings';

const selectClass = 'nodrag w-full rounded px-2 py-1';
/** The default size has no entry: until the user picks one the menu asks for one. */
export const CHOOSE_SIZE = '选择尺寸';
const sizeEntries: readonly MenuChoice[] = seedreamSizes.map((size) => ({
  value: `${size.width}x${size.height}`,
  label: `${size.label} ${size.width}×${size.height}`,
}));
const ratioEntries: readonly MenuChoice[] = seedreamRatios.map((ratio) => ({ value: ratio, label: ratio }));
const seedModeEntries: readonly MenuChoice[] = [
  { value: 'random', label: '随机' },
  { value: 'fixed', label: '固定' },
];

export function OutputSettings({ nodeId, config }: { nodeId: string; config: SeedreamConfig }) {
  return (
    <section className="flex flex-col gap-1.5">
      <div className="font-medium text-[#A1A1AA]">参数配置</div>
      <label className="flex flex-col gap-0.5">
        <span>尺寸</span>
        <ThemedSelect
          lazy
          className={selectClass}
          data-testid="seedream-size"
          value={String(config.size)}
          entries={sizeEntries}
          placeholder={CHOOSE_SIZE}
          onChoose={(size) => writeConfig(nodeId, { size })}
        />
      </label>
      <label className="flex flex-col gap-0.5">
        <span>宽高比</span>
        <ThemedSelect
          lazy
          className={selectClass}
          data-testid="seedream-ratio"
          value={String(config.aspectRatio)}
          entries={ratioEntries}
          onChoose={(aspectRatio) => writeConfig(nodeId, { aspectRatio })}
        />
      </label>
      <label className="flex items-center gap-1.5">
        <input type="checkbox" className="nodrag" checked={!!config.watermark} onChange={(event) => writeConfig(nodeId, { watermark: event.target.checked })} />
        <span>添加水印</span>
      </label>
    </section>
  );
}

function Slider({
  label,
  value,
  min,
  max,
  step,
  words,
  onChange,
  testId,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  step: number;
  words: [string, string, string];
  onChange: (value: number) => void;
  testId: string;
}) {
  const filled = `${((value - min) / (max - min)) * 100}%`;
  return (
    <label className="flex flex-col gap-0.5">
      <span className="flex justify-between">
        <span>{label}</span>
        <span data-testid={`${testId}-value`}>{value}</span>
      </span>
      <input
        type="range"
        className="nodrag"
        data-testid={testId}
        min={min}
        max={max}
        step={step}
        value={value}
        style={{ background: `linear-gradient(to right, #8B5CF6 ${filled}, #3A3A3E ${filled})` }}
        onChange={(event) => onChange(Number(event.target.value))}
      />
      <span className="flex justify-between text-[10px] text-[#71717A]">
        {words.map((word) => (
          <span key={word}>{word}</span>
        ))}
      </span>
    </label>
  );
}

export function AlgorithmSettings({ nodeId, params }: { nodeId: string; params: SeedreamNodeParams }) {
  return (
    <section className="flex flex-col gap-1.5">
      <div className="font-medium text-[#A1A1AA]">算法参数</div>
      <div className="flex items-center gap-1">
        <button
          type="button"
          title="随机生成"
          className="nodrag rounded bg-[#2A2A2E] px-2 py-1 hover:bg-[#3A3A3E]"
          onClick={() => writeSeedreamParams(nodeId, { seed: randomSeed(), seedMode: 'fixed' })}
        >
          随机
        </button>
        <ThemedSelect
          lazy
          className="nodrag rounded px-2 py-1"
          data-testid="seedream-seed-mode"
          value={String(params.seedMode)}
          entries={seedModeEntries}
          onChoose={(seedMode) => writeSeedreamParams(nodeId, { seedMode })}
        />
        <input
          type="number"
          className="nodrag min-w-0 flex-1 rounded border border-white/10 bg-[#2A2A2E] px-2 py-1 text-white"
          data-testid="seedream-seed"
          placeholder="随机"
          value={params.seed === -1 ? '' : params.seed}
          onChange={(event) => {
            const typed = event.target.value.trim();
            const whole = Number.parseInt(typed, 10);
            if (typed === '') writeSeedreamParams(nodeId, { seed: -1 });
            // A typed seed is meant to be used: it selects "固定".
            else if (Number.isFinite(whole)) writeSeedreamParams(nodeId, { seed: whole, seedMode: 'fixed' });
          }}
        />
      </div>
      <Slider label="CFG强度" testId="seedream-cfg" value={params.cfgScale} min={1} max={20} step={0.5} words={['自由', '平衡', '严格']} onChange={(cfgScale) => writeSeedreamParams(nodeId, { cfgScale })} />
      <Slider label="推理步数" testId="seedream-steps" value={params.steps} min={10} max={50} step={1} words={['快速', '标准', '精细']} onChange={(steps) => writeSeedreamParams(nodeId, { steps })} />
    </section>
  );
}
