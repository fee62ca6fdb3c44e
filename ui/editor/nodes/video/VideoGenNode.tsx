// The video generation node: model, mode, duration, resolution, frame rate, sound, run button and player.
import { useEffect, useMemo, useRef, useState } from 'react';
import { Position } from '@xyflow/react';
import { unifiedAPIModelService } from '../../../generation/registry/unifiedApiModelService';
import { dispatchExecuteNode } from '../../../base/windowEvents';
import { useIncomingLinks } from '../kit/incomingLinks';
import { validateNodeBinding, type BindingResult } from '../../../graph/promptBinding';
import { ResultViewerModal } from '../../viewer/ResultViewerModal';
import { useModelLists, type ModelLists } from '../kit/modelLists';
import { ModelMenu } from '../kit/ModelMenu';
import { ThemedSelect, type MenuChoice } from '../../../base/widgets/ThemedSelect';
import { NodeHandle, useIsDistant } from '../kit/distantCard';
import { GenerationNodeFrame, handleStyle, RunButton, type GenerationNodeProps } from '../kit/NodeChrome';
import { effectiveParams, writeParams, type Params } from '../kit/nodeParams';
import { taskOf } from '../kit/runRecord';

export const SOUND_MODEL = 'doubao-seedance-1-5-pro-251215';

export const videoDefaults: Params = Object.freeze({
  modelProvider: 'doubao',
  modelId: SOUND_MODEL,
  generationMode: 'text_to_video',
  duration: 5,
  fps: 24,
  resolution: '720p',
  seed: -1,
  prompt: '',
  negativePrompt: '',
});

export const videoModes: ReadonlyArray<[string, string]> = [
  ['text_to_video', '文生视频'],
  ['image_to_video', '图生视频'],
  ['first_last_frame', '首尾帧'],
  ['video_to_video', '视频生视频'],
];
export const videoDurations = [3, 5, 10, 15, 30] as const;
export const videoResolutions = ['540p', '720p', '1080p'] as const;
export const videoFrameRates = [24, 30, 60] as const;

const modeEntries: readonly MenuChoice[] = videoModes.map(([value, label]) => ({ value, label }));
const durationEntries: readonly MenuChoice[] = videoDurations.map((n) => ({ value: String(n), label: `${n}s` }));
const frameRateEntries: readonly MenuChoice[] = videoFrameRates.map((n) => ({ value: String(n), label: `${n}fps` }));
const resolutionEntries: readonly MenuChoice[] = videoResolutions.map((value) => ({ value, label: value }));

/** A stored value outside the menu (the toolbar's "16:9") selects no entry: the menu asks for one. */
export const CHOOSE_RESOLUTION = '选择分辨率';

const emptyBinding: BindingResult = { hasValidBinding: false, boundPromptNodeId: null, boundPromptContent: '', bindingErrors: [] };
const selectClass = 'nodrag flex-1 rounded px-1 py-1';

// The lists are shared by every video node, so the first view to show new lists logs them for all.
let loggedLists: ModelLists | null = null;

/** Logged whenever the key configurations change: ids and availability only, never a key. */
function logModelsOnce(lists: ModelLists): void {
  if (lists === loggedLists) return;
  loggedLists = lists;
  console.log('[VideoGenNode] 视频模型数量:', lists.all.length, '已配置:', lists.available.length);
  for (const record of lists.all) console.log('[VideoGenNode]', record.modelId, record.provider, record.isAvailable ? '可用' : '不可用');
}

function VideoGenBody({ id, data }: GenerationNodeProps) {
  const distant = useIsDistant();
  const { edges, sources: nodes } = useIncomingLinks(id);
  const lists = useModelLists('video');
  const params = effectiveParams(videoDefaults, data.params as Params | undefined);
  const task = taskOf(data);
  const modelId = String(params.modelId ?? '');

  useEffect(() => logModelsOnce(lists), [lists]);

  const binding = useMemo(() => {
    try {
      return validateNodeBinding(id, nodes, edges);
    } catch (error) {
      console.error('VideoGenNode: 验证绑定状态时出错:', error);
      return emptyBinding;
    }
  }, [id, nodes, edges]);

  // The viewer shows each new result until the user closes it.
  const [closedFor, setClosedFor] = useState<string | null>(null);
  const resultUrl = task?.resultUrl || '';
  const viewerOpen = resultUrl !== '' && closedFor !== resultUrl;
  const lastUrl = useRef(resultUrl);
  useEffect(() => {
    if (resultUrl !== lastUrl.current) setClosedFor(null);
    lastUrl.current = resultUrl;
  }, [resultUrl]);

  const edit = (change: Params) => writeParams(id, videoDefaults, change);
  const chooseModel = (chosen: string) => {
    const record = unifiedAPIModelService.getModelConfig(chosen);
    if (record) edit({ modelId: record.modelId, modelProvider: record.provider });
  };
  const run = () => {
    // The run reads the stored parameters: store what the node shows first.
    edit({});
    dispatchExecuteNode(id);
  };

  const badge = binding.hasValidBinding ? (
    <span className="text-green-400">✓ 提示词</span>
  ) : binding.bindingErrors.length > 0 ? (
    <span className="text-red-400">✗ 错误</span>
  ) : (
    <span className="text-[#A1A1AA]">连接提示词</span>
  );

  if (distant) return null;
  return (
    <div className="flex flex-col gap-2 p-3 text-xs text-white">
      <ModelMenu lists={lists} value={modelId} onChange={chooseModel} />
      <div className="flex gap-1">
        <ThemedSelect lazy data-testid="mode-menu" value={String(params.generationMode)} entries={modeEntries} onChoose={(chosen) => edit({ generationMode: chosen })} className={selectClass} />
        <ThemedSelect lazy data-testid="duration-menu" value={String(params.duration)} entries={durationEntries} onChoose={(chosen) => edit({ duration: Number(chosen) })} className={selectClass} />
        <ThemedSelect
          lazy
          data-testid="resolution-menu"
          value={String(params.resolution)}
          entries={resolutionEntries}
          placeholder={CHOOSE_RESOLUTION}
          onChoose={(chosen) => edit({ resolution: chosen })}
          className={selectClass}
        />
      </div>
      <div className="flex items-center gap-1">
        <ThemedSelect lazy data-testid="fps-menu" value={String(params.fps)} entries={frameRateEntries} onChoose={(chosen) => edit({ fps: Number(chosen) })} className={selectClass} />
        <span data-testid="prompt-badge" className="flex-1 text-right">
          {badge}
        </span>
      </div>
      {modelId === SOUND_MODEL && (
        <label className="flex items-center gap-2" data-testid="sound-switch">
          <span>🎵 添加音乐</span>
          <span className="text-[10px] text-[#A1A1AA]">(仅Seedance 1.5 pro)</span>
          <input
            type="checkbox"
            role="switch"
            className="nodrag ml-auto"
            checked={params.generateAudio === true}
            onChange={() => edit({ generateAudio: !params.generateAudio })}
          />
        </label>
      )}
      <RunButton task={task} noneAvailable={lists.noneAvailable} onRun={run} colorClassName="bg-[#7c3aed]" />
      <div data-testid="result-box" className="flex aspect-video items-center justify-center overflow-hidden rounded bg-black/30">
        {resultUrl ? (
          <video data-testid="node-video" src={resultUrl} controls className="nodrag h-full w-full" />
        ) : (
          <div className="text-center text-[#A1A1AA]">
            <div className="text-2xl">🎬</div>
            <div>暂无视频</div>
          </div>
        )}
      </div>
      {/* The viewer puts itself under the document body. */}
      <ResultViewerModal
        isOpen={viewerOpen}
        onClose={() => setClosedFor(resultUrl)}
        type="video"
        resultUrl={resultUrl || undefined}
        taskStatus={task?.status ?? 'idle'}
        progress={typeof task?.progress === 'number' ? task.progress : 0}
        errorMessage={task?.error}
      />
    </div>
  );
}

export function VideoGenNode(props: GenerationNodeProps) {
  return (
    <GenerationNodeFrame
      {...props}
      testId="video-gen-node"
      accent="#7c3aed"
      icon="🎬"
      title="视频生成"
      handles={
        <>
          <NodeHandle type="target" position={Position.Left} id="image" title="参考图片输入" style={handleStyle('60%', '#6610F2')} />
          <NodeHandle type="source" position={Position.Right} id="video" title="视频输出" style={handleStyle('50%', '#4A90D9')} />
        </>
      }
      logPrefix="VideoGenNode 错误:"
    >
      <VideoGenBody {...props} />
    </GenerationNodeFrame>
  );
}
