// The video input node: one local video, referenced by an object URL.
import { useRef, useState } from 'react';
import type { NodeProps } from '@xyflow/react';
import { Play } from 'lucide-react';
import { Maximize2, Video } from '../kit/nodeIcons';
import { MediaInputFrame, type MediaInputKind } from './MediaInputFrame';
import { NodeButton } from '../kit/NodeControls';
import { mediaUrlField, textField } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

const videoInput: MediaInputKind = {
  kind: 'video',
  urlField: 'videoUrl',
  noun: '视频',
  title: '视频输入',
  icon: <Video size={16} className="text-[#3498DB]" />,
  accent: '#3498DB',
  chooseClassName: 'bg-[#3498DB]',
  accept: 'video/*',
  defaultFileName: 'video.mp4',
  handleId: 'videoOutput',
  handleTitle: '视频输出',
  previewAlt: '预览视频',
};

export function VideoInputNode({ id, data, selected }: NodeProps<GraphNode>) {
  const videoElement = useRef<HTMLVideoElement>(null);
  const [playing, setPlaying] = useState(false);
  const videoUrl = mediaUrlField(data.videoUrl);
  const fileName = textField(data.fileName);

  const togglePlayback = () => {
    const video = videoElement.current;
    if (!video) return;
    if (video.paused) void video.play()?.catch(() => undefined);
    else video.pause();
  };

  return (
    <MediaInputFrame id={id} data={data} selected={selected} media={videoInput}>
      {(openPreview) => (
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
            <NodeButton title="预览" onClick={openPreview} className="absolute right-1.5 top-1.5 bg-black/50">
              <Maximize2 size={12} />
            </NodeButton>
          </div>
          <span className="truncate text-xs text-[#A1A1AA]" title={fileName}>{fileName}</span>
        </>
      )}
    </MediaInputFrame>
  );
}
