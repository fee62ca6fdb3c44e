// The video input node: one local video, referenced by an object URL.
import { useRef, useState } from 'react';
import { Handle, NodeResizer, Position, type NodeProps } from '@xyflow/react';
import { Maximize2, Play, Upload, Video } from 'lucide-react';
import { downloadUrl } from './mediaLinks';
import { MediaPreview } from './MediaPreview';
import { NodeHeader, NodeButton } from './NodeControls';
import { isExpanded, textField, useNodeDataWriter, type FlowNode } from './nodeActions';

export function VideoInputNode({ id, data, selected }: NodeProps<FlowNode>) {
  const write = useNodeDataWriter(id);
  const fileInput = useRef<HTMLInputElement>(null);
  const videoElement = useRef<HTMLVideoElement>(null);
  const [playing, setPlaying] = useState(false);
  const [previewOpen, setPreviewOpen] = useState(false);
  const videoUrl = typeof data.videoUrl === 'string' && data.videoUrl ? data.videoUrl : undefined;
  const fileName = textField(data.fileName);
  const expanded = isExpanded(data);

  const choose = () => fileInput.current?.click();
  const download = () => downloadUrl(videoUrl, fileName || 'video.mp4');
  const togglePlayback = () => {
    const video = videoElement.current;
    if (!video) return;
    if (video.paused) void video.play()?.catch(() => undefined);
    else video.pause();
  };

  return (
    <div
      className="flex h-full min-w-[280px] max-w-[340px] flex-col rounded-xl bg-[#1E1E22] text-white shadow-lg"
      style={{ boxShadow: selected ? '0 0 0 2px #3498DB' : undefined }}
      data-testid="video-input-node"
    >
      <NodeResizer isVisible={selected} minWidth={280} minHeight={200} maxWidth={340} />
      <NodeHeader nodeId={id} expanded={expanded}>
        <Video size={16} className="text-[#3498DB]" />
        <span className="text-sm font-medium">视频输入</span>
      </NodeHeader>

      {expanded && (
        <div className="flex flex-1 flex-col gap-2 p-3 text-sm">
          {videoUrl ? (
            <>
              <div className="relative aspect-video w-full overflow-hidden rounded-lg bg-black">
                <video
                  ref={videoElement}
                  src={videoUrl}
                  className="nodrag h-full w-full cursor-pointer object-contain"
                  onClick={togglePlayback}
                  onPlay={() => setPlaying(true)}
                  onPause={() => setPlaying(false)}
                  onEnded={() => setPlaying(false)}
                />
                {!playing && (
                  <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
                    <Play size={28} className="text-white/80" />
                  </div>
                )}
                <NodeButton title="预览" onClick={() => setPreviewOpen(true)} className="absolute right-1.5 top-1.5 bg-black/50">
                  <Maximize2 size={12} />
                </NodeButton>
              </div>
              <span className="truncate text-xs text-[#A1A1AA]" title={fileName}>{fileName}</span>
              <button type="button" onClick={choose} className="nodrag rounded-lg bg-white/10 py-1.5 text-xs hover:bg-white/20">
                更换视频
              </button>
            </>
          ) : (
            <div className="flex flex-1 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-white/15 py-6 text-[#A1A1AA]">
              <Upload size={22} />
              <span>点击上传视频</span>
              <button type="button" onClick={choose} className="nodrag rounded-lg bg-[#3498DB] px-3 py-1.5 text-xs text-white hover:opacity-90">
                选择视频
              </button>
            </div>
          )}
          <input
            ref={fileInput}
            type="file"
            accept="video/*"
            className="hidden"
            data-testid="video-file-input"
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (!file) return;
              write({ videoUrl: URL.createObjectURL(file), fileName: file.name });
            }}
          />
        </div>
      )}

      <Handle type="source" position={Position.Right} id="videoOutput" title="视频输出" />
      {previewOpen && (
        <MediaPreview kind="video" url={videoUrl} alt="预览视频" onClose={() => setPreviewOpen(false)} onDownload={download} />
      )}
    </div>
  );
}
