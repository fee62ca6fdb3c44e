// The output node: the end of a workflow, showing the last image or video it
// was sent through the "node-output-media" window event.
import { useEffect, useState } from 'react';
import { Position, type NodeProps } from '@xyflow/react';
import { NodeContents, NodeHandle, useDistantCardSize } from '../kit/distantCard';
import { Film, ImageIcon, MonitorPlay } from '../kit/nodeIcons';
import { windowEvents, type NodeOutputMediaDetail } from '../../../base/windowEvents';
import { downloadUrl, openInNewWindow } from '../../../base/mediaLinks';
import { MediaPreview } from '../kit/MediaPreview';
import { NodeHeader } from '../kit/NodeControls';
import { isExpanded, mediaUrlField, useNodeDataWriter } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

/** Only the received field and the kind: two events in one tick must both survive. */
export function outputMediaPatch(detail: NodeOutputMediaDetail): Record<string, unknown> {
  const patch: Record<string, unknown> = { mediaType: detail.mediaType };
  if (detail.mediaType === 'image') patch.receivedImageUrl = detail.mediaUrl;
  if (detail.mediaType === 'video') patch.receivedVideoUrl = detail.mediaUrl;
  return patch;
}

export function outputFileName(mediaType: unknown, now = Date.now()): string {
  return `output_${now}.${mediaType === 'image' ? 'png' : 'mp4'}`;
}

/** Takes the media the "node-output-media" window event sends this node into its data. */
function useOutputMedia(id: string): void {
  const write = useNodeDataWriter(id);
  useEffect(() => {
    const onMedia = (event: Event) => {
      const detail = (event as CustomEvent<NodeOutputMediaDetail | undefined>).detail;
      if (!detail || detail.nodeId !== id || typeof detail.mediaUrl !== 'string') return;
      write(outputMediaPatch(detail));
    };
    window.addEventListener(windowEvents.nodeOutputMedia, onMedia);
    return () => window.removeEventListener(windowEvents.nodeOutputMedia, onMedia);
  }, [id, write]);
}

/** While the canvas does not hold the node, it still receives what it is sent. */
export function OutputKeeper({ id }: { id: string }) {
  useOutputMedia(id);
  return null;
}

export function OutputNode({ id, data, selected }: NodeProps<GraphNode>) {
  const [previewOpen, setPreviewOpen] = useState(false);
  const expanded = isExpanded(data);
  const receivedImageUrl = mediaUrlField(data.receivedImageUrl);
  const receivedVideoUrl = mediaUrlField(data.receivedVideoUrl);
  const mediaType = data.mediaType;
  const shownUrl = mediaType === 'image' ? receivedImageUrl : receivedVideoUrl;
  const isVideo = mediaType === 'video';

  useOutputMedia(id);

  const download = () => {
    if (shownUrl) downloadUrl(shownUrl, outputFileName(mediaType));
  };
  const open = () => {
    if (shownUrl) openInNewWindow(shownUrl);
  };

  const distantSize = useDistantCardSize();
  return (
    <div
      className="flex min-w-[280px] max-w-[340px] flex-col rounded-xl text-white shadow-lg"
      style={{ ...distantSize, background: '#2A2A2E', boxShadow: selected ? '0 0 0 2px #10B981' : undefined }}
      data-testid="output-node"
    >
      <NodeHandle type="target" position={Position.Left} id="image" title="图片输入" style={{ top: '35%' }} />
      <NodeHandle type="target" position={Position.Left} id="video" title="视频输入" style={{ top: '65%' }} />
      <NodeContents>
        <NodeHeader nodeId={id} expanded={expanded}>
          <span className="flex h-6 w-6 items-center justify-center rounded-md bg-[#10B981]">
            <MonitorPlay size={14} />
          </span>
          <span className="text-sm font-medium">输出节点</span>
        </NodeHeader>

        {expanded && (
          <div className="p-3 text-sm">
            {receivedImageUrl || receivedVideoUrl ? (
              <div className="flex flex-col gap-2">
                <div className="aspect-video w-full overflow-hidden rounded-lg bg-black">
                  {isVideo ? (
                    <video data-testid="output-video" src={shownUrl} controls className="nodrag h-full w-full object-contain" />
                  ) : (
                    <img
                      data-testid="output-image"
                      src={shownUrl}
                      alt="输出结果"
                      className="h-full w-full cursor-zoom-in object-contain"
                      onClick={() => setPreviewOpen(true)}
                    />
                  )}
                </div>
                <div className="flex gap-2">
                  <button type="button" onClick={download} className="nodrag flex-1 rounded-lg bg-[#10B981] py-1.5 text-xs hover:opacity-90">
                    下载
                  </button>
                  <button type="button" onClick={open} className="nodrag flex-1 rounded-lg bg-white/10 py-1.5 text-xs hover:bg-white/20">
                    打开
                  </button>
                </div>
              </div>
            ) : (
              <div className="flex flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-white/15 py-8 text-[#A1A1AA]">
                <span>连接生成节点接收输出</span>
                <div className="flex gap-2">
                  <ImageIcon size={14} />
                  <Film size={14} />
                </div>
              </div>
            )}
          </div>
        )}
      </NodeContents>

      {previewOpen && (
        <MediaPreview kind={isVideo ? 'video' : 'image'} url={shownUrl} alt="预览" onClose={() => setPreviewOpen(false)} onDownload={download} />
      )}
    </div>
  );
}
