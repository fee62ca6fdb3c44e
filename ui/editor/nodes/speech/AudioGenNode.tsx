// The speech node: voice, sliders and format, typed or linked text, a voice sample and the generation.
import { useMemo, useState } from 'react';
import { Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { useApiConfigStore } from '../../../generation/stores/apiConfigStore';
import { useCanvasStore } from '../../../graph/canvasStore';
import { useIncomingLinks } from '../kit/incomingLinks';
import { NodeBodyGuard } from '../kit/NodeChrome';
import { BodyPortal } from '../../widgets/BodyPortal';
import { isSafeMediaUrl } from '../../../base/mediaLinks';
import { removeNode } from '../kit/nodeActions';
import { validateNodeBinding } from '../../../graph/promptBinding';
import { generateSpeech, previewVoice, type SpeechOutcome } from './speechActions';
import { audioFormats, linkedTextOf, speechParamsOf, voiceLabel, voices, writeSpeechParams, type SpeechParams } from './speechSettings';
import type { GraphNode } from '../../../base/graphTypes';
import { ThemedSelect, type MenuChoice } from '../../../base/widgets/ThemedSelect';

const ACCENT = '#9B59B6';
const selectClass = 'nodrag w-full rounded px-2 py-1';
const voiceEntries: readonly MenuChoice[] = voices.map((entry) => ({ value: entry.id, label: voiceLabel(entry) }));
const formatEntries: readonly MenuChoice[] = audioFormats.map(([value, label]) => ({ value, label }));

const Spinner = () => <span className="inline-block h-3 w-3 animate-spin rounded-full border-2 border-white border-t-transparent" />;

/** The binding, narrowed to the two fields whose change redraws the view. */
function useBinding(nodeId: string): { bound: boolean; promptNodeId: string | null } {
  const { edges, sources: nodes } = useIncomingLinks(nodeId);
  const result = useMemo(() => validateNodeBinding(nodeId, nodes, edges), [nodeId, nodes, edges]);
  return useMemo(
    () => ({ bound: result.hasValidBinding, promptNodeId: result.boundPromptNodeId }),
    [result.hasValidBinding, result.boundPromptNodeId],
  );
}

function useLinkedText(nodeId: string, bound: boolean): string {
  const { edges, sources } = useIncomingLinks(nodeId);
  return bound ? linkedTextOf(nodeId, sources, edges) : '';
}

function Slider({ label, shown, value, min, max, step, onChange, testId }: {
  label: string; shown: string; value: number; min: number; max: number; step: number; onChange: (value: number) => void; testId: string;
}) {
  return (
    <label className="flex flex-col gap-0.5">
      <span className="flex justify-between">
        <span>{label}</span>
        <span>{shown}</span>
      </span>
      <input type="range" className="nodrag" data-testid={testId} min={min} max={max} step={step} value={value} onChange={(event) => onChange(Number(event.target.value))} />
    </label>
  );
}

function TextBlock({ nodeId, bound, params }: { nodeId: string; bound: boolean; params: SpeechParams }) {
  const linkedText = useLinkedText(nodeId, bound);
  const [fullWindow, setFullWindow] = useState(false);
  const showFull = fullWindow && !bound;
  const area = (
    <textarea
      className="nodrag nowheel w-full rounded border border-white/10 bg-[#2A2A2E] p-2 text-white"
      data-testid="speech-text"
      rows={showFull ? 20 : 4}
      style={showFull ? { maxHeight: 'calc(100vh - 200px)' } : undefined}
      readOnly={bound}
      placeholder={bound ? '已从连接的节点获取文本' : '输入要转换的文本...'}
      value={bound ? linkedText : params.text}
      onChange={(event) => {
        if (!bound) writeSpeechParams(nodeId, { text: event.target.value });
      }}
    />
  );
  const heading = (
    <div className="flex items-center justify-between">
      <span>
        文本 {bound && <span className="text-green-400">(已连接)</span>}
      </span>
      {!bound && (
        <button type="button" className="nodrag text-[#A1A1AA] hover:text-white" onClick={() => setFullWindow(!fullWindow)}>
          {fullWindow ? '收起' : '展开'}
        </button>
      )}
    </div>
  );
  if (showFull) {
    return (
      <BodyPortal>
        <div className="fixed inset-0 z-50 flex flex-col gap-2 bg-[#1A1A1D] p-6 text-sm text-white">
          {heading}
          {area}
        </div>
      </BodyPortal>
    );
  }
  return (
    <div className="flex flex-col gap-1">
      {heading}
      {area}
    </div>
  );
}

function SpeechBody({ id, data, bound }: { id: string; data: GraphNode['data']; bound: boolean }) {
  const params = speechParamsOf(data);
  // Keys may be entered while the node is shown.
  useApiConfigStore((state) => state.configs.minimax);
  const [generating, setGenerating] = useState(false);
  const [previewing, setPreviewing] = useState(false);
  const [generatedUrl, setGeneratedUrl] = useState('');
  const [sampleUrl, setSampleUrl] = useState('');
  const [error, setError] = useState('');

  const settle = (outcome: SpeechOutcome, show: (url: string) => void) => {
    if ('audioUrl' in outcome) show(outcome.audioUrl);
    else if ('error' in outcome) setError(outcome.error);
  };
  const preview = async () => {
    setPreviewing(true);
    setError('');
    try {
      settle(await previewVoice(params), setSampleUrl);
    } finally {
      setPreviewing(false);
    }
  };
  const generate = async () => {
    const state = useCanvasStore.getState();
    const text = bound ? linkedTextOf(id, state.nodes, state.edges) : params.text;
    setGenerating(true);
    setError('');
    try {
      settle(await generateSpeech(id, params, text), setGeneratedUrl);
    } finally {
      setGenerating(false);
    }
  };

  return (
    <div className="flex flex-col gap-3 p-3 text-xs text-white">
      <div className="flex flex-col gap-0.5">
        <span className="text-[#A1A1AA]">模型</span>
        <span>MiniMax TTS HD</span>
      </div>
      <div className="flex flex-col gap-1">
        <div className="flex items-center justify-between">
          <span>声音</span>
          <button type="button" title="试听当前声音" disabled={previewing} onClick={() => void preview()} className="nodrag flex items-center gap-1 rounded bg-[#2A2A2E] px-2 py-0.5 hover:bg-[#3A3A3E] disabled:opacity-50">
            {previewing ? (
              <>
                <Spinner /> 播放中
              </>
            ) : (
              '试听'
            )}
          </button>
        </div>
        <ThemedSelect
          lazy
          className={selectClass}
          data-testid="speech-voice"
          value={String(params.voiceId)}
          entries={voiceEntries}
          onChoose={(voiceId) => writeSpeechParams(id, { voiceId })}
        />
        {sampleUrl && isSafeMediaUrl(sampleUrl) && (
          <audio src={sampleUrl} controls autoPlay className="nodrag w-full" data-testid="speech-sample" onEnded={() => setSampleUrl('')} />
        )}
      </div>
      <TextBlock nodeId={id} bound={bound} params={params} />
      <div className="flex flex-col gap-1">
        <span className="text-[#A1A1AA]">音频参数</span>
        <Slider label="语速" testId="speech-speed" shown={`${params.speed.toFixed(1)}x`} value={params.speed} min={0.5} max={2} step={0.1} onChange={(speed) => writeSpeechParams(id, { speed })} />
        <Slider label="音调" testId="speech-pitch" shown={params.pitch.toFixed(1)} value={params.pitch} min={0.5} max={2} step={0.1} onChange={(pitch) => writeSpeechParams(id, { pitch })} />
        <Slider label="音量" testId="speech-volume" shown={`${params.volume}%`} value={params.volume} min={0} max={100} step={5} onChange={(volume) => writeSpeechParams(id, { volume })} />
      </div>
      <label className="flex flex-col gap-0.5">
        <span>音频格式</span>
        <ThemedSelect
          lazy
          className={selectClass}
          data-testid="speech-format"
          value={String(params.audioFormat)}
          entries={formatEntries}
          onChoose={(audioFormat) => writeSpeechParams(id, { audioFormat })}
        />
      </label>
      {error && (
        <div role="alert" className="rounded border border-red-500/50 bg-red-500/10 p-2 text-red-400">
          {error}
        </div>
      )}
      <button type="button" data-testid="speech-generate" disabled={generating} onClick={() => void generate()} className="nodrag flex items-center justify-center gap-1 rounded bg-[#9B59B6] py-1.5 font-medium text-white disabled:cursor-not-allowed disabled:opacity-50">
        {generating ? (
          <>
            <Spinner /> 生成中...
          </>
        ) : (
          '生成音频'
        )}
      </button>
      <div className="flex flex-col gap-1">
        <span className="text-[#A1A1AA]">预览</span>
        {generatedUrl && isSafeMediaUrl(generatedUrl) && <audio src={generatedUrl} controls className="nodrag w-full" data-testid="speech-player" />}
      </div>
    </div>
  );
}

export function AudioGenNode({ id, data, selected }: NodeProps<GraphNode>) {
  const [expanded, setExpanded] = useState(() => data.isExpanded !== false);
  const { bound } = useBinding(id);
  const distantSize = useDistantCardSize();
  return (
    <div
      data-testid="audio-gen-node"
      className="relative w-[260px] rounded-xl border bg-[#1A1A1D]"
      style={{ ...distantSize, borderColor: selected ? ACCENT : 'rgba(255,255,255,0.1)' }}
    >
      <NodeHandle type="target" position={Position.Left} id="text" style={{ background: '#28A745', width: 10, height: 10 }} />
      <NodeHandle type="source" position={Position.Right} id="audio" style={{ background: ACCENT, width: 10, height: 10 }} />
      <NodeContents>
        <div className="flex items-center gap-2 border-b border-white/10 px-3 py-2">
          <span className="text-lg">🔊</span>
          <div className="min-w-0 flex-1">
            <div className="text-sm font-medium text-white">音频生成</div>
            <div className={`text-[11px] ${bound ? 'text-green-400' : 'text-[#A1A1AA]'}`} data-testid="speech-binding">
              {bound ? '✓ 已连接文本' : '未连接'}
            </div>
          </div>
          <button type="button" className="nodrag rounded px-1.5 text-white hover:bg-white/10" data-testid="node-collapse" onClick={() => setExpanded(!expanded)}>
            {expanded ? '▾' : '▸'}
          </button>
          <button type="button" title="删除节点" className="nodrag rounded px-1.5 text-white hover:bg-red-500/40" onClick={() => removeNode(id)}>
            ×
          </button>
        </div>
        {expanded && (
          <NodeBodyGuard logPrefix="[AudioGenNode] 渲染失败:">
            <SpeechBody id={id} data={data} bound={bound} />
          </NodeBodyGuard>
        )}
      </NodeContents>
    </div>
  );
}
