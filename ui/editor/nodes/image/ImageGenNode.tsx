// The image generation node: model, mode, ratio and quality, link badges, run button and result.
import { useEffect, useMemo, useRef, useState, type ChangeEvent } from 'react';
import { Position } from '@xyflow/react';
import { unifiedAPIModelService } from '../../../generation/registry/unifiedApiModelService';
import { dispatchExecuteNode } from '../../../base/windowEvents';
import { useCanvasStore } from '../../../graph/canvasStore';
import type { NodeData } from '../../../base/graphTypes';
import { downloadUrl } from '../../../base/mediaLinks';
import { validateNodeBinding, type BindingResult } from '../../../graph/promptBinding';
import { ResultViewerModal } from '../../viewer/ResultViewerModal';
import { usePreviewHistoryStore } from '../../viewer/previewHistoryStore';
import { connectedImages } from './connectedImages';
import {
  detectImageMode,
  hasImageLinkInto,
  imageModeLabels,
  modelChangePatch,
  nextImageMode,
  supportedModesOf,
  type ImageMode,
  type ModeSource,
} from './imageModeRules';
import { useIncomingLinks } from '../kit/incomingLinks';
import { useModelLists } from '../kit/modelLists';
import { ModelMenu } from '../kit/ModelMenu';
import { ThemedSelect, type MenuChoice } from '../../../base/widgets/ThemedSelect';
import { NodeHandle, useIsDistant } from '../kit/distantCard';
import { GenerationNodeFrame, handleStyle, RunButton, type GenerationNodeProps } from '../kit/NodeChrome';
import { effectiveParams, storedParams, writeParams, type Params } from '../kit/nodeParams';
import { taskOf, type NodeTask } from '../kit/runRecord';
import { imageViewDefaults } from '../kit/nodeStartingData';

export const imageRatios = ['1:1', '16:9', '3:2', '4:3', '9:16', '2:3'] as const;
export const imageQualities: ReadonlyArray<[string, string]> = [
  ['standard', '标准'],
  ['hd', '高清'],
  ['ultra', '超清'],
];
const ratioEntries: readonly MenuChoice[] = imageRatios.map((ratio) => ({ value: ratio, label: ratio }));
const qualityEntries: readonly MenuChoice[] = imageQualities.map(([value, label]) => ({ value, label }));

/** What the node's run is followed with: its links, the models on offer, its parameters and its prompt binding. */
function useImageRunInputs(id: string, data: NodeData) {
  const { edges, sources: nodes } = useIncomingLinks(id);
  const lists = useModelLists('image');
  const defaults: Params = useMemo(
    () => ({
      modelProvider: lists.available[0]?.provider ?? 'minimax',
      modelId: lists.available[0]?.modelId ?? 'image-01',
      ...imageViewDefaults,
    }),
    [lists],
  );
  const params = effectiveParams(defaults, data.params as Params | undefined);
  const binding: BindingResult = useMemo(() => validateNodeBinding(id, nodes, edges), [id, nodes, edges]);
  return { edges, nodes, lists, defaults, params, binding };
}

/**
 * Follows the run record into the preview history and `imageUrl` (which the
 * nodes linked after this one read), and tells `onStart` when a run starts.
 * A record already running when this begins to follow it is not a start.
 */
function useImageRunFollowing(id: string, data: NodeData, { params, binding }: ReturnType<typeof useImageRunInputs>, onStart?: () => void) {
  const task: NodeTask | undefined = taskOf(data);
  const modelId = String(params.modelId ?? '');
  const lastStatus = useRef<string | undefined>(task?.status);
  const paramsKey = JSON.stringify(params);
  useEffect(() => {
    const status = task?.status;
    const prompt = binding.boundPromptContent;
    const model = modelId;
    const history = usePreviewHistoryStore.getState();
    const running = history.previewHistory.find((item) => item.status === 'processing' && item.prompt === prompt && item.model === model);
    if (status === 'processing') {
      if (!running) {
        history.addPreviewItem({ prompt, negativePrompt: String(params.negativePrompt ?? ''), model, params: { ...params }, status: 'processing' });
      }
      if (lastStatus.current !== 'processing') onStart?.();
    } else if (status === 'completed' && task?.resultUrl) {
      if (running) history.updatePreviewItem(running.id, { status: 'completed', resultUrl: task.resultUrl, resultUrls: task.resultUrls });
      if (data.imageUrl !== task.resultUrl) useCanvasStore.getState().updateNodeData(id, { imageUrl: task.resultUrl });
    } else if (status === 'failed') {
      if (running) history.updatePreviewItem(running.id, { status: 'failed', error: task?.error });
    }
    lastStatus.current = status;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [task?.status, task?.resultUrl, task?.error, binding.boundPromptContent, modelId, paramsKey]);
}

/** While the canvas does not hold the node, its run is still followed. */
export function ImageGenKeeper({ id, data }: { id: string; data: NodeData }) {
  useImageRunFollowing(id, data, useImageRunInputs(id, data));
  return null;
}

function ImageGenBody({ id, data }: GenerationNodeProps) {
  const distant = useIsDistant();
  const inputs = useImageRunInputs(id, data);
  const { edges, nodes, lists, defaults, params, binding } = inputs;
  const [source, setSource] = useState<ModeSource>('manual');
  const [chosenPicture, setChosenPicture] = useState<string | null>(null);
  const [viewerOpen, setViewerOpen] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);

  const modelId = String(params.modelId ?? '');
  const mode = String(params.generationMode);
  const task: NodeTask | undefined = taskOf(data);

  const currentModel = useMemo(
    () => (modelId ? unifiedAPIModelService.findModelConfig(modelId) : null) ?? lists.available[0] ?? null,
    [modelId, lists],
  );
  const supported = useMemo(() => supportedModesOf(currentModel?.modelInfo), [currentModel]);
  const detected = useMemo(() => detectImageMode(id, edges), [id, edges]);
  const hasImageLink = useMemo(() => hasImageLinkInto(id, edges), [id, edges]);
  const pictures = useMemo(() => connectedImages(id, nodes, edges), [id, nodes, edges]);

  // Mode rules after every change of the links, the parameters or the model.
  useEffect(() => {
    const next = nextImageMode({ mode, source }, detected, supported);
    if (next.source !== source) setSource(next.source);
    if (next.mode !== mode) writeParams(id, defaults, { generationMode: next.mode });
  }, [id, mode, source, detected, supported, defaults]);

  // Each run opens the viewer.
  useImageRunFollowing(id, data, inputs, () => setViewerOpen(true));

  const chooseModel = (chosen: string) => {
    const record = unifiedAPIModelService.getModelConfig(chosen);
    if (!record) return;
    writeParams(id, defaults, modelChangePatch({ id: record.modelId, provider: record.provider, info: record.modelInfo }, { mode, source }));
  };
  const chooseMode = (chosen: string) => {
    setSource('manual');
    writeParams(id, defaults, { generationMode: chosen });
  };
  const choosePicture = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    const url = URL.createObjectURL(file);
    setChosenPicture(url);
    writeParams(id, defaults, { referenceImage: url, generationMode: 'reference' });
  };
  const clearPicture = () => {
    setChosenPicture(null);
    const next = { ...effectiveParams(defaults, storedParams(id)) };
    delete next.referenceImage;
    useCanvasStore.getState().updateNodeData(id, { params: next });
  };
  const run = () => {
    // The run reads the stored parameters: store what the node shows first.
    writeParams(id, defaults);
    dispatchExecuteNode(id);
  };

  const modeChoices = supported.length > 0 ? supported : (['text_to_image'] as ImageMode[]);
  const referencePicture = (typeof params.referenceImage === 'string' && params.referenceImage) || chosenPicture;
  const showSection = mode === 'image_to_image' || mode === 'reference';
  const promptBadge = binding.hasValidBinding ? (
    <span className="text-green-400">✓ 提示词已连接</span>
  ) : (
    <span className={binding.bindingErrors.length > 0 ? 'text-red-400' : 'text-[#A1A1AA]'}>连接提示词</span>
  );
  const imageBadge = hasImageLink ? (pictures[0]?.name ?? '图片已连接') : '连接图片';

  if (distant) return null;
  return (
    <div className="flex flex-col gap-2 p-3 text-xs text-white">
      <ModelMenu lists={lists} value={modelId} onChange={chooseModel} />
      <div className="flex gap-1">
        <div className="flex flex-1 items-center gap-1">
          <span
            data-testid="mode-source-dot"
            title={source === 'auto' ? '自动检测' : '手动选择'}
            className="inline-block h-2 w-2 rounded-full"
            style={{ background: source === 'auto' ? '#22C55E' : '#6B7280' }}
          />
          <ThemedSelect
            lazy
            data-testid="mode-menu"
            value={mode}
            entries={modeChoices.map((choice) => ({ value: choice, label: imageModeLabels[choice] }))}
            onChoose={chooseMode}
            className="nodrag w-full rounded px-1 py-1"
          />
        </div>
        <ThemedSelect
          lazy
          data-testid="ratio-menu"
          value={String(params.resolution)}
          entries={ratioEntries}
          onChoose={(chosen) => writeParams(id, defaults, { resolution: chosen, aspectRatio: chosen })}
          className="nodrag flex-1 rounded px-1 py-1"
        />
        <ThemedSelect
          lazy
          data-testid="quality-menu"
          value={String(params.quality)}
          entries={qualityEntries}
          onChoose={(chosen) => writeParams(id, defaults, { quality: chosen })}
          className="nodrag flex-1 rounded px-1 py-1"
        />
      </div>
      <div className="flex justify-between" data-testid="link-badges">
        <span data-testid="prompt-badge">{promptBadge}</span>
        <span data-testid="image-badge" className={hasImageLink ? 'text-purple-300' : 'text-[#A1A1AA]'}>
          {imageBadge}
        </span>
      </div>
      <div data-testid="mode-banner" className="text-[11px] text-[#A1A1AA]">
        {source === 'auto' ? `🔗 自动模式: ${imageModeLabels[mode as ImageMode] ?? mode}` : '✏️ 手动模式'}
      </div>
      {showSection && (
        <div data-testid="reference-section" className="rounded border border-white/10 p-2">
          <div className="mb-1 text-[#A1A1AA]">{mode === 'reference' ? '参考图片' : '输入图片'}</div>
          {pictures.length > 0 ? (
            <>
              <div className="mb-1">来自: {pictures.map((picture) => picture.name).join(', ')}</div>
              <img src={pictures[0].url} alt={pictures[0].name} className="max-h-24 rounded object-contain" />
            </>
          ) : source === 'manual' ? (
            <div
              data-testid="upload-box"
              className="nodrag relative flex min-h-16 cursor-pointer items-center justify-center rounded border border-dashed border-white/20"
              onClick={() => fileInput.current?.click()}
            >
              <input ref={fileInput} type="file" accept="image/*" className="hidden" onChange={choosePicture} data-testid="upload-input" />
              {referencePicture ? (
                <>
                  <img src={referencePicture} alt="参考图" className="max-h-24 rounded object-contain" />
                  <button
                    type="button"
                    className="absolute right-1 top-1 rounded bg-black/60 px-1"
                    onClick={(event) => {
                      event.stopPropagation();
                      clearPicture();
                    }}
                  >
                    ×
                  </button>
                </>
              ) : (
                <span>📷 {mode === 'reference' ? '点击上传参考图' : '点击上传图片'}</span>
              )}
            </div>
          ) : mode === 'reference' ? (
            <div className="text-[#A1A1AA]">
              <div>请连接提示词和图片节点</div>
              <div>使用参考图模式</div>
            </div>
          ) : (
            <div className="text-[#A1A1AA]">
              <div>请连接图片节点</div>
              <div>使用图生图模式</div>
            </div>
          )}
        </div>
      )}
      <RunButton task={task} noneAvailable={lists.noneAvailable} onRun={run} colorClassName="bg-[#6610F2]" />
      <div data-testid="result-box" className="flex aspect-square items-center justify-center overflow-hidden rounded bg-black/30">
        {task?.resultUrl ? (
          <img src={task.resultUrl} alt="生成结果" className="h-full w-full object-contain" />
        ) : (
          <div className="text-center text-[#A1A1AA]">
            <div className="text-2xl">🖼️</div>
            <div>暂无图片</div>
          </div>
        )}
      </div>
      {/* The viewer puts itself under the document body. */}
      <ResultViewerModal
        isOpen={viewerOpen}
        onClose={() => setViewerOpen(false)}
        type="image"
        resultUrl={task?.resultUrl || undefined}
        title="图片生成结果"
        subtitle={currentModel?.modelInfo.name}
        taskStatus={task?.status ?? 'idle'}
        progress={typeof task?.progress === 'number' ? task.progress : 0}
        errorMessage={task?.error}
        onDownload={() => void downloadUrl(task?.resultUrl, `image_${Date.now()}.png`)}
        onSaveLocal={() => undefined}
      />
    </div>
  );
}

export function ImageGenNode(props: GenerationNodeProps) {
  const modelName = useImageModelName(props.data);
  return (
    <GenerationNodeFrame
      {...props}
      testId="image-gen-node"
      accent="#9B59B6"
      icon="🖼️"
      title="图片生成"
      subtitle={modelName || '选择模型'}
      handles={
        <>
          <NodeHandle type="target" position={Position.Left} id="image" title="图片输入 (图生图)" style={handleStyle('60%', '#6610F2')} />
          <NodeHandle type="source" position={Position.Right} id="image" title="图片输出" style={handleStyle('50%', '#6610F2')} />
        </>
      }
      logPrefix="ImageGenNode 错误:"
    >
      <ImageGenBody {...props} />
    </GenerationNodeFrame>
  );
}

function useImageModelName(data: NodeData): string {
  const lists = useModelLists('image');
  const stored = (data.params as Params | undefined)?.modelId;
  const modelId = typeof stored === 'string' && stored ? stored : lists.available[0]?.modelId ?? 'image-01';
  return useMemo(() => lists.all.find((record) => record.modelId === modelId)?.modelInfo.name ?? '', [lists, modelId]);
}
