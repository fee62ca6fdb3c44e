// Native notices and questions of the comment system (the page's own outside the shell).
import { isHostAvailable } from '../../base/bridge';
import { message } from '../../base/dialog';

export { askToConfirm } from '../files/askToConfirm';

export async function showNotice(text: string): Promise<void> {
  try {
    if (isHostAvailable()) await message(text);
    else window.alert(text);
  } catch (error) {
    console.error('显示提示失败:', error);
  }
}
