import type { CSSProperties } from 'react';
import { useThemeStore } from '../../../theme/themeStore';
import { themeOrder, themes, type ThemeId } from '../../../theme/themes';
import { ACCENT, Row, Section, Select, type Choice } from '../../../widgets/controls';
import type { TabProps } from './tabProps';

const scaleChoices: Choice<number>[] = [
  { label: '80%', value: 0.8 },
  { label: '90%', value: 0.9 },
  { label: '100%', value: 1 },
  { label: '110%', value: 1.1 },
  { label: '120%', value: 1.2 },
  { label: '125%', value: 1.25 },
  { label: '150%', value: 1.5 },
];

const grid = 'linear-gradient(#333 1px, transparent 1px), linear-gradient(90deg, #333 1px, transparent 1px)';
const checker =
  'linear-gradient(45deg, #333 25%, transparent 25%), linear-gradient(-45deg, #333 25%, transparent 25%), linear-gradient(45deg, transparent 75%, #333 75%), linear-gradient(-45deg, transparent 75%, #333 75%)';

const backgrounds: Array<{ id: string; label: string; style: CSSProperties }> = [
  {
    id: 'transparent',
    label: '透明',
    style: { backgroundColor: '#1a1a1a', backgroundImage: checker, backgroundSize: '12px 12px', backgroundPosition: '0 0, 0 6px, 6px -6px, -6px 0' },
  },
  { id: 'dark', label: '深色', style: { backgroundColor: '#0F0F0F' } },
  { id: 'gray', label: '灰色', style: { backgroundColor: '#1F1F1F' } },
  { id: 'grid', label: '网格', style: { backgroundColor: '#1a1a1a', backgroundImage: grid, backgroundSize: '10px 10px' } },
];

export function InterfaceTab({ settings, update }: TabProps) {
  const theme = useThemeStore((state) => state.theme);
  const setTheme = useThemeStore((state) => state.setTheme);
  const ui = settings.interface;

  const chooseTheme = (id: ThemeId) => {
    setTheme(id);
    update('interface', { ...ui, theme: id });
  };

  return (
    <div>
      <Section title="主题设置">
        <div className="grid grid-cols-3 gap-3">
          {themeOrder.map((id) => (
            <button
              key={id}
              type="button"
              aria-pressed={theme === id}
              onClick={() => chooseTheme(id)}
              className="rounded-lg border px-4 py-3 text-sm text-[var(--text-primary,#fff)]"
              style={theme === id ? { borderColor: ACCENT, backgroundColor: ACCENT + '33' } : { borderColor: 'var(--border, #38383A)' }}
            >
              {themes[id].name}
            </button>
          ))}
        </div>
      </Section>

      <Section title="UI缩放">
        <Row label="缩放比例">
          <Select
            label="缩放比例"
            value={typeof ui.uiScale === 'number' ? ui.uiScale : 1}
            choices={scaleChoices}
            onChange={(uiScale) => update('interface', { ...ui, uiScale })}
          />
        </Row>
      </Section>

      <Section title="画布背景">
        <div className="grid grid-cols-4 gap-3">
          {backgrounds.map((background) => {
            const current = ui.canvasBackground === background.id;
            return (
              <button
                key={background.id}
                type="button"
                aria-pressed={current}
                onClick={() => update('interface', { ...ui, canvasBackground: background.id })}
                className="flex flex-col items-center gap-2 rounded-lg border-2 p-2 text-xs text-[var(--text-secondary,#E5E5E5)]"
                style={{ borderColor: current ? ACCENT : 'transparent' }}
              >
                <span className="h-12 w-full rounded" style={background.style} />
                {background.label}
              </button>
            );
          })}
        </div>
      </Section>
    </div>
  );
}
