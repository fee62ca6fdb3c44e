import { chooseIn } from '../../test/selectTesting';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PromptOptimizerDialog, type PromptOptimizerDialogProps } from './PromptOptimizerDialog';
import { SHOT_TYPES } from './promptVocabulary';

const mediumShot = SHOT_TYPES.find((shot) => shot.value === 'medium-shot')!.phrase!;
const wideShot = SHOT_TYPES.find((shot) => shot.value === 'wide-shot')!.phrase!;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Harness(props: Partial<PromptOptimizerDialogProps>) {
  return <PromptOptimizerDialog isOpen onClose={() => undefined} originalPrompt="a wooden chair" onApply={() => undefined} {...props} />;
}

const after = () => screen.getByTestId('optimizer-after').textContent;
const wait = (ms: number) => act(() => vi.advanceTimersByTime(ms));

describe('PromptOptimizerDialog', () => {
  it('analyses at once and shows the optimisation 500 ms later', () => {
    render(<Harness originalPrompt="a nice cat" />);
    expect(screen.getByTestId('optimizer-score').textContent).toBe('45%');
    expect(screen.getByText('发现的问题 (2)')).toBeTruthy();
    fireEvent.click(screen.getByText('优化设置'));
    expect(screen.getByText('优化中...')).toBeTruthy();
    expect(after()).toBe('');
    wait(499);
    expect(after()).toBe('');
    wait(1);
    expect(after()).toBe(`a nice cat, ultra detailed, hyper detailed, highly detailed, ${mediumShot}`);
    expect(screen.getByText('重新优化')).toBeTruthy();
    expect(screen.getAllByTestId('optimizer-change').map((li) => li.textContent)).toEqual([
      '关键词ultra detailed, hyper detailed, highly detailed添加了质量增强关键词',
    ]);
  });

  it('labels issue types and severities', () => {
    render(<Harness originalPrompt="very good" />);
    const issues = screen.getAllByTestId('optimizer-issue').map((li) => li.textContent);
    expect(issues[0]).toBe('模糊表述中使用了模糊表述: "good"💡 替换为更具体的描述性词汇');
    expect(issues[2]).toBe('信息缺失高提示词太短，信息不足💡 添加更多描述性细节');
  });

  it('recommended settings ignore the chosen shot; other settings use it', () => {
    render(<Harness />);
    fireEvent.click(screen.getByText('优化设置'));
    chooseIn(screen.getByLabelText('镜头景别'), 'wide-shot');
    fireEvent.click(screen.getByLabelText('保留原始提示词'));
    wait(500);
    // Standard level, 三维渲染 and both keyword options on: medium shot and the original, whatever is chosen.
    expect(after()).toBe(`a wooden chair, cinematic 3D render, Blender Cycles render, octane render, ultra detailed, hyper detailed, highly detailed, ${mediumShot}`);
    chooseIn(screen.getByLabelText('优化级别'), 'basic');
    wait(500);
    expect(after()).toBe(`cinematic 3D render, Blender Cycles render, octane render, ${wideShot}`);
  });

  it('shows （空提示词） and no tiles for an empty prompt', () => {
    render(<Harness originalPrompt="" />);
    wait(600);
    expect(screen.getByTestId('optimizer-before').textContent).toBe('（空提示词）');
    expect(screen.queryByTestId('optimizer-tiles')).toBeNull();
    expect(after()).toBe('');
    expect((screen.getByText('应用优化') as HTMLButtonElement).disabled).toBe(true);
  });

  it('applies the optimised text and closes; copies it', () => {
    const onApply = vi.fn();
    const onClose = vi.fn();
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    render(<Harness onApply={onApply} onClose={onClose} />);
    wait(500);
    fireEvent.click(screen.getByText('复制优化结果'));
    expect(writeText).toHaveBeenCalledWith(after());
    fireEvent.click(screen.getByText('应用优化'));
    expect(onApply).toHaveBeenCalledWith(after());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('renders nothing while closed and keeps its settings for the next opening', () => {
    const { rerender } = render(<Harness />);
    fireEvent.click(screen.getByText('优化设置'));
    chooseIn(screen.getByLabelText('优化级别'), 'advanced');
    wait(500);
    rerender(<Harness isOpen={false} />);
    expect(screen.queryByRole('dialog')).toBeNull();
    rerender(<Harness isOpen originalPrompt="a steel table" />);
    expect((screen.getByLabelText('优化级别') as HTMLSelectElement).value).toBe('advanced');
    wait(500);
    expect(after()).toContain('ray tracing');
    expect(after()!.startsWith('a steel table')).toBe(true);
  });

  it('closes from the backdrop, the close button and 取消', () => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} />);
    fireEvent.click(screen.getByTestId('prompt-optimizer'));
    fireEvent.click(screen.getByTitle('关闭'));
    fireEvent.click(screen.getByText('取消'));
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
