import { isHostAvailable } from '../../base/bridge';
import { confirm as nativeConfirm } from '../../base/dialog';

/** The native yes/no question (the page's own outside the shell); a failed dialog counts as no. */
export async function askToConfirm(text: string): Promise<boolean> {
  try {
    if (isHostAvailable()) return (await nativeConfirm(text)) === true;
    return Boolean(await (window.confirm(text) as unknown as boolean | Promise<boolean>));
  } catch (error) {
    console.error('确认对话框失败:', error);
    return false;
  }
}
