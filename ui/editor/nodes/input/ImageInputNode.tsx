// The image input node: one local picture, referenced by an object URL.
import { useEffect, useState } from 'react';
import type { NodeProps } from '@xyflow/react';
import { Loader2 } from 'lucide-react';
import { ImageIcon, Maximize2 } from '../kit/nodeIcons';
import { MediaInputFrame, type MediaInputKind } from './MediaInputFrame';
import { NodeButton } from '../kit/NodeControls';
import { mediaUrlField, textField, useNodeDataWriter } from '../kit/nodeActions';
import type { GraphNode } from '../../../base/graphTypes';

const imageInput: MediaInputKind = {
  kind: 'image',
  urlField: 'imageUrl',
  noun: '图片',
  title: '图片输入',
  icon: <ImageIcon size={16} className="text-[#2ECC71]" />,
  accent: '#2ECC71',
  chooseClassName: 'bg-[#2ECC71]',
  accept: 'image/*',
  defaultFileName: 'image.png',
  handleId: 'imageOutput',
  handleTitle: '图片输出',
  previewAlt: '预览图片',
};

export function ImageInputNode({ id, data, selected }: NodeProps<GraphNode>) {
  const write = useNodeDataWriter(id);
  const [loaded, setLoaded] = useState(false);
  const imageUrl = mediaUrlField(data.imageUrl);
  const fileName = textField(data.fileName);
  const width = typeof data.width === 'number' ? data.width : undefined;
  const height = typeof data.height === 'number' ? data.height : undefined;

  useEffect(() => setLoaded(false), [imageUrl]);

  return (
    <MediaInputFrame id={id} data={data} selected={selected} media={imageInput}>
      {(openPreview) => (
        <>
          <div className="relative aspect-square w-full overflow-hidden rounded-lg bg-black/40">
            <img
              src={imageUrl}
              alt="输入图片"
              className="h-full w-full object-contain"
              style={{ visibility: loaded ? 'visible' : 'hidden' }}
              onLoad={(event) => {
                setLoaded(true);
                write({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight });
              }}
            />
            {!loaded && (
              <div data-testid="image-loading" className="absolute inset-0 flex items-center justify-center">
                <Loader2 size={24} className="animate-spin text-[#2ECC71]" />
              </div>
            )}
            {loaded && (
              <NodeButton title="预览" onClick={openPreview} className="absolute right-1.5 top-1.5 bg-black/50">
                <Maximize2 size={12} />
              </NodeButton>
            )}
          </div>
          <div className="flex items-center justify-between gap-2 text-xs text-[#A1A1AA]">
            <span className="truncate" title={fileName}>{fileName}</span>
            {loaded && width !== undefined && height !== undefined && (
              <span data-testid="image-size" className="shrink-0">{width} × {height}</span>
            )}
          </div>
        </>
      )}
    </MediaInputFrame>
  );
}
